"""The compiled calculations of the chiasm package; use the package itself."""

from typing import Any, Callable, Dict, List, Optional

_Progress = Optional[Callable[[int, int], Optional[bool]]]

def compute(texts: Dict[bytes, bytes], seed: str, threads: str, exact_limit: str,
            confidence: float, distribution: bool, progress: _Progress) -> Dict[str, Any]:
    """One chiasm from its fields' texts."""

def table(names: List[bytes], rows: List[List[bytes]], seed: str, threads: str,
          exact_limit: str, confidence: float, distribution: bool, method: str,
          keep_going: bool, adjust: str, progress: _Progress) -> Dict[str, Any]:
    """A table's rows of texts under its column names."""

def tail(L: float, N: str, M: str) -> Dict[str, Any]:
    """P alone from L and the texts of N and M."""

def version() -> str:
    """The library's version, MAJOR.MINOR.PATCH."""

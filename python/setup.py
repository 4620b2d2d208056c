"""Builds chiasm._chiasm with the project's own CMake, from the tree this
directory sits in, for the Python that runs the build.

CHIASM_PYTHON_MODULE names a module built already (make python passes the
one of its build directory), which is then taken as it is.
"""

import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PROJECT = Path(__file__).resolve().parent.parent


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        module = os.environ.get("CHIASM_PYTHON_MODULE")
        if module:
            module = Path(module)
        else:
            if not (PROJECT / "CMakeLists.txt").is_file():
                sys.exit(f"chiasm: the project's sources are not at {PROJECT}; "
                         "build from the project's tree")
            build = Path(self.build_temp).resolve() / "cmake"
            subprocess.run(["cmake", "-S", str(PROJECT), "-B", str(build),
                            "-DCMAKE_BUILD_TYPE=Release", "-DCHIASM_TESTS=OFF",
                            f"-DPython_EXECUTABLE={sys.executable}"], check=True)
            # CMAKE_BUILD_PARALLEL_LEVEL, where set, caps the jobs.
            jobs = [] if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") else ["-j", str(os.cpu_count() or 2)]
            subprocess.run(["cmake", "--build", str(build), "--target", "python_module", *jobs],
                           check=True)
            module = build / "python" / "chiasm" / ("_chiasm" + sysconfig.get_config_var("EXT_SUFFIX"))
        if not module.is_file():
            sys.exit(f"chiasm: no compiled module at {module} (are pybind11-dev and "
                     "python3-dev installed?)")
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(module, target)


setup(ext_modules=[Extension("chiasm._chiasm", sources=[])], cmdclass={"build_ext": CMakeBuild})

"""A corpus of candidate chiasms through chiasm.table, as in a notebook.

    python3 docs/python_example.py candidates.png

prints the results and draws each candidate's L with its interval into the
PNG named on the command line. docs/python.md shows this script and what it
prints; tests/python/test_docs_example.py holds the two together.
"""

import sys

import matplotlib

matplotlib.use("Agg")  # no display: the figure goes to a file

import matplotlib.pyplot as plt
import pandas as pd

import chiasm

# Candidates as a detector or an annotation file gives them: counts of each
# element (chiastic outermost first, then the other repeated ones) or the
# passage's outline, r for an estimate, N and M where P is wanted, and the
# researcher's own columns, which chiasm.table keeps.
candidates = pd.DataFrame(
    [
        dict(label="flood", book="Genesis", verses="6:10-9:19",
             chiastic="2 2 3", nonchiastic="2", r=10_000, N=20, M=3),
        dict(label="tower", book="Genesis", verses="11:1-9",
             passage="A B C D E X E' D' C' B' A'"),
        dict(label="ladder", book="Genesis", verses="28:10-22",
             chiastic="2 3 2 2", nonchiastic="2 2"),
        dict(label="song", book="Exodus", verses="15:1-18",
             passage="A B C D B' E C' D' F A' E F", r=20_000),
        dict(label="penalties", book="Leviticus", verses="24:13-23",
             passage="A B C D E F X F' E' Y D' C' B' A' X Y"),
        dict(label="blessing", book="Psalms", verses="67:1-7",
             passage="A B C D C' B' A' D'", chiastic_labels="A B C"),
        dict(label="instruction", book="Proverbs", verses="1:8-19",
             chiastic="2 2 2 2 4", nonchiastic="2 3", r=50_000, N=30, M=2),
        dict(label="lament", book="Lamentations", verses="3:1-66",
             chiastic="2 2 2 2 2 2 2 2", nonchiastic="3 2 2", r=100_000),
    ]
)

# Every row computed as chiasm-batch computes it, and the p-values adjusted
# across the rows for a false discovery rate (Benjamini-Hochberg).
results = chiasm.table(candidates, adjust="bh")

pd.set_option("display.width", 120)
print(results[["label", "book", "verses", "method", "chiastic", "nonchiastic", "structure"]]
      .to_string(index=False, na_rep=""))
print()
print(results[["label", "K", "r", "L", "L_low", "L_high", "P", "p_value", "p_adjusted"]]
      .to_string(index=False, na_rep="", float_format="{:.4g}".format))

alpha = 0.05
found = results[results["p_adjusted"] < alpha]
print()
print(f"below {alpha} after adjustment: {', '.join(found['label'])}")

# L with its interval, one line per candidate, on a log axis. An estimate in
# which no rearrangement reached the target has L = 0, which a log axis
# cannot show; its p_value, (K + 1) / (r + 1), never is 0.
order = results.sort_values("L", ascending=False)
names = [f"{row.label} ({row.book} {row.verses})" for row in order.itertuples()]
rows = range(len(order))
figure, axis = plt.subplots(figsize=(7.5, 4), dpi=100)
bars = axis.errorbar(order["L"], rows,
                     xerr=[order["L"] - order["L_low"], order["L_high"] - order["L"]],
                     fmt="o", color="tab:blue", capsize=3, label="L with its 95% interval")
(marks,) = axis.plot(order["p_adjusted"], rows, "D", color="tab:orange", fillstyle="none",
                     label="p-value, adjusted (BH)")
line = axis.axvline(alpha, color="tab:red", linestyle="--", linewidth=1,
                    label=f"false discovery rate {alpha}")
axis.set_xscale("log")
axis.set_yticks(list(rows), names)
axis.invert_yaxis()
axis.set_xlabel("reordering likelihood L and adjusted p-value (log scale)")
axis.set_title("How likely each candidate's structure is by chance")
axis.grid(axis="x", which="major", color="0.9")
axis.legend(handles=[bars, marks, line], loc="upper left", fontsize="small")
figure.tight_layout()
figure.savefig(sys.argv[1])

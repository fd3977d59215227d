"""The report's picture, drawn by gnuplot: time and CPU per update and
instructions per update against the list size, one line per contender, and
the repair ratios (wall clock, CPU, instructions) with the goals."""
import math
import os
import re
import shutil
import subprocess
import tempfile

from results import ratio

SCRIPT = '''set terminal pngcairo size 1200,480 font "DejaVu Sans,9"
set output "{png}"
set multiplot layout 1,3
set logscale x
set xlabel "listed updates"
# Below each plot, where it covers no line and no bar.
set key below
set grid
# Every axis from zero: a difference reads as large as it is. Room above the
# highest point: the axis would otherwise end on it when it lies on a tic,
# and cut its mark in half.
set yrange [0:*]
set offsets 0, 0, graph 0.08, 0
set title "Time per update (wall clock)"
set ylabel "ms"
plot "{scaling}" using 1:2 with linespoints title "Sorvik", "" using 1:3 with linespoints title "bare loop", \\
     "" using 1:4 with linespoints dt 2 title "Sorvik CPU", "" using 1:5 with linespoints dt 2 title "loop CPU"
set title "Instructions per update (callgrind)"
set ylabel "million instructions"
plot "{scaling}" using 1:6 with linespoints title "Sorvik", "" using 1:7 with linespoints title "bare loop"
unset logscale x
set title "Sorvik / bare loop"
set xlabel ""
set ylabel "ratio"
set style fill solid 0.6
set boxwidth 0.25
set xtics rotate by -30
set yrange [0:*]
plot "{ratios}" using ($1-0.25):3:xtic(2) with boxes title "wall, paired median", \\
     "" using 1:4 with boxes title "CPU per update", "" using ($1+0.25):5 with boxes title "instructions per update", \\
     1.05 with lines dt 2 lc rgb "red" title "1.05", 1.10 with lines dt 3 lc rgb "black" title "1.10"
unset multiplot
'''


def millions(text):
    """Millions of TEXT, written as awk writes a number it worked out (%.6g, or whole)."""
    try:
        value = float(text) / 1e6
    except ValueError:
        return 'NaN'
    return '%d' % value if math.isfinite(value) and value == int(value) else '%.6g' % value


def scaling_lines(r):
    """Per size: times, CPU and millions of instructions per update of both
    contenders, each the figure the scaling table shows."""
    sizes = {case for section in ('scaling', 'scaling-cpu', 'instr') for case in r.cases(section)}
    lines = []
    for case in sorted(sizes, key=float):
        def median(section, who):
            m = r.scaling_median(section, case, who)
            return 'NaN' if m == '-' else m
        row = [median(s, who) for s in ('scaling', 'scaling-cpu') for who in ('sorvik', 'loop')]
        row += [millions(r.median('instr', case, who)) for who in ('sorvik', 'loop')]
        lines.append(' '.join([case] + row) + '\n')
    return lines


def ratio_lines(r):
    """The paired medians per repair fixture, then the instruction ratios per size."""
    def nan(text):
        return 'NaN' if text == '-' else text

    bars = []
    for c in r.cases('repair'):
        short = re.sub(r'^([0-9]+) listed \(([0-9]+) removed\).*, (index|no index)$', r'\2 of \1, \3', c)
        bars.append(f'"{short}" {nan(r.median("pair", c, "sorvik"))} {nan(r.median("pair-cpu", c, "sorvik"))} NaN')
    for n in sorted(r.cases('instr'), key=float):
        s = r.median('instr', n, 'sorvik')
        if s != '-':
            bars.append(f'"Ir, {n}" NaN NaN {nan(ratio(s, r.median("instr", n, "loop")))}')
    return [f'{i} {bar}\n' for i, bar in enumerate(bars)]


def draw(r, png):
    """Draws the picture into PNG; returns what became of it."""
    if not shutil.which('gnuplot'):
        return 'gnuplot is missing: no picture (package gnuplot-nox)'
    with tempfile.TemporaryDirectory() as scratch:
        data = {'scaling': scaling_lines(r), 'ratios': ratio_lines(r)}
        for name, lines in data.items():
            with open(os.path.join(scratch, name + '.dat'), 'w', encoding='utf-8') as f:
                f.writelines(lines)
        script = SCRIPT.format(png=png, **{name: os.path.join(scratch, name + '.dat') for name in data})
        run = subprocess.run(['gnuplot'], input=script, text=True, capture_output=True)
    if run.returncode != 0 or not os.path.exists(png) or os.path.getsize(png) == 0:
        said = run.stderr.strip().splitlines()
        return 'gnuplot could not draw the picture: ' + (said[-1].strip() if said else 'it wrote no file')
    return f'picture saved as {png}'

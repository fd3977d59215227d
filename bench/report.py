#!/usr/bin/env python3
"""The benchmarks' report: the tables, as Markdown on standard output, and
the picture, from the figures of one or more runs of bench/run. Several work
folders make one report, say of runs that each measured a part.

    bench/report.py [--picture PNG] FOLDER...

Each FOLDER holds the results.tsv (and pairs.txt) of a run."""
import argparse
import os
import sys
import time

import picture
import tables
from results import Results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--picture', metavar='PNG', help='also draw the picture into PNG (needs gnuplot)')
    parser.add_argument('folders', metavar='FOLDER', nargs='+', help="a run's work folder")
    args = parser.parse_args()
    for folder in args.folders:
        if not os.path.isfile(os.path.join(folder, 'results.tsv')):
            parser.error(f'{folder} holds no results.tsv')
    r = Results(args.folders)
    sys.stdout.write(tables.report(r))
    if args.picture:
        print(time.strftime('[%H:%M:%S]'), picture.draw(r, os.path.abspath(args.picture)), file=sys.stderr)


if __name__ == '__main__':
    main()

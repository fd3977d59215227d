#pragma once

// For a case that needs a process of its own, one that has not loaded the
// client library yet: true inside that process, which this test binary runs
// with the calling test alone; false in the calling process, after the run
// there, where it fails the calling test unless that run ran the test and
// passed. So the case runs wherever it is started from, and never skips.
bool RunsInAFreshProcess();

#pragma once

// Only in the test build of the program: faults and waits that the process-level tests ask for through
// the environment (ORVANTHE_TEST_CRASH, ORVANTHE_TEST_WAIT_RAISE with ORVANTHE_TEST_MARKER).
void RunTestHooks();

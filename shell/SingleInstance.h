#pragma once

// True when another copy of the game runs for this user; that copy has then been asked to come to the
// front, and the caller ends at once without writing anything.
bool SingleInstanceCheck();

// True once for every later start that asked this running copy to come to the front since the last call.
// The main loop polls it and raises its window (BringWindowToFront).
bool BringToFrontRequested();

#pragma once

// Fills both factories once, while the application is being constructed.
void RegisterGuiTypes();

#pragma once

// The button a press came from.
enum class MouseButton { Left, Right };

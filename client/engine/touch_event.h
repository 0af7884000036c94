#pragma once
// What touch and tap listeners receive. Coordinates are logical content
// points (the 320 x 568 area; letter-box margins give values outside it).
#include <cstdint>
#include <string_view>

namespace wz::engine {

class Node;

enum class TouchPhase { began, moved, ended, cancelled };
std::string_view phase_name(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::began;
    double x = 0, y = 0;              // where the finger is now
    double x_start = 0, y_start = 0;  // where it went down
    Node* target = nullptr;           // the node whose listener runs; valid during the call only
    std::int64_t time_ms = 0;
};

struct TapEvent {
    double x = 0, y = 0;
    Node* target = nullptr;  // valid during the call only
};

}  // namespace wz::engine

/*
 * Feeds script lines to the engine one at a time and turns each into queued input, frames, a file
 * or a quit. A ScriptSource supplies the lines, from memory or from a thread that reads standard
 * input; Automation fetches one, executes it and prints "ok" before it asks for the next. Input
 * commands go through the engine's queue and then run a frame, so their effect is in place when
 * the line is acknowledged. How time passes meanwhile depends on whether the engine has a manual
 * clock.
 */
#include "client/engine/automation.h"

#include <SDL.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "client/engine/engine.h"
#include "common/files.h"

namespace wz::engine {
namespace {

// Holds all its lines from the start, so waiting can never block and an empty queue means the end.
class LinesSource final : public ScriptSource {
public:
    explicit LinesSource(std::deque<std::string> lines) : lines_(std::move(lines)) {}
    std::optional<std::string> poll(bool* ended) override {
        if (lines_.empty()) {
            *ended = true;
            return std::nullopt;
        }
        *ended = false;
        std::string l = std::move(lines_.front());
        lines_.pop_front();
        return l;
    }
    std::optional<std::string> wait() override {
        bool ended = false;
        return poll(&ended);
    }

private:
    std::deque<std::string> lines_;
};

// A reader thread, so frames keep running under the real clock while the
// driver decides on its next line. The queue outlives the engine if the
// thread is still blocked in a read at exit.
class StdinSource final : public ScriptSource {
public:
    StdinSource() : q_(std::make_shared<Queue>()) {
        // The thread is detached because it may sit in getline for as long as the input stays
        // open, and a join would hang the exit. It captures its own shared pointer to the queue,
        // not `this`.
        std::thread([q = q_] {
            std::string line;
            while (std::getline(std::cin, line)) {
                // Taken after the read, so a poll from the frame loop never has to wait for the
                // driver to write something.
                std::lock_guard lock(q->m);
                q->lines.push_back(line);
                q->cv.notify_all();
            }
            std::lock_guard lock(q->m);
            q->ended = true;
            q->cv.notify_all();
        }).detach();
    }
    std::optional<std::string> poll(bool* ended) override {
        std::lock_guard lock(q_->m);
        return take(ended);
    }
    std::optional<std::string> wait() override {
        std::unique_lock lock(q_->m);
        // The predicate is tested before sleeping, so a line or an end that came before this call
        // is not missed.
        q_->cv.wait(lock, [this] { return !q_->lines.empty() || q_->ended; });
        bool ended = false;
        return take(&ended);
    }

private:
    struct Queue {
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::string> lines;
        bool ended = false;
    };
    // Call with the queue's mutex held. The end is reported only once the queue is empty, so lines
    // read before the input closed are still delivered.
    std::optional<std::string> take(bool* ended) {
        *ended = false;
        if (q_->lines.empty()) {
            *ended = q_->ended;
            return std::nullopt;
        }
        std::string l = std::move(q_->lines.front());
        q_->lines.pop_front();
        return l;
    }
    std::shared_ptr<Queue> q_;
};

// Also strips the "\r" that getline leaves on lines with Windows endings. A line of blanks alone
// gives an empty string.
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12px" is refused by the end check.
    // "nan", "inf" and an overflowing "1e400" do parse and are refused by isfinite.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Topmost (last drawn) node that is shown and shows exactly `text`.
const Node* find_text(const Node& n, const std::string& text) {
    // A hidden or fully transparent group ends the search for its whole subtree.
    if (!n.visible() || n.alpha() <= 0) return nullptr;
    if (n.is_group()) {
        const auto& g = static_cast<const Group&>(n);
        Group::WalkGuard guard(g);
        // Children are tried from last to first, because the later ones are drawn on top. A
        // group's own text is not compared, only that of the leaves below it.
        for (auto it = g.children().rbegin(); it != g.children().rend(); ++it) {
            if (const Node* hit = find_text(**it, text)) return hit;
        }
        return nullptr;
    }
    const std::string* t = n.text();
    return t && *t == text ? &n : nullptr;
}

}  // namespace

ScriptSource::~ScriptSource() = default;

wz::Result<std::unique_ptr<ScriptSource>> ScriptSource::open(const std::string& path) {
    if (path == "-") return std::unique_ptr<ScriptSource>(std::make_unique<StdinSource>());
    auto text = wz::files::read(path);
    if (!text.ok()) return wz::failure("cannot read the script file '" + path + "'");
    return from_text(text.value());
}

std::unique_ptr<ScriptSource> ScriptSource::from_text(const std::string& text) {
    std::deque<std::string> lines;
    std::istringstream in(text);
    // A last line without a newline still counts, and an empty text gives a script with no lines.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return std::make_unique<LinesSource>(std::move(lines));
}

Automation::Automation(Engine& engine, std::unique_ptr<ScriptSource> source)
    : engine_(engine), source_(std::move(source)) {}

std::optional<std::string> Automation::next_line() {
    // Time stands still under the manual clock, so nothing needs to run meanwhile.
    if (engine_.manual_clock()) return source_->wait();
    // Under the real clock the app has to stay alive while the driver is silent, so a frame runs
    // between polls.
    while (!engine_.quitting()) {
        bool ended = false;
        if (auto line = source_->poll(&ended)) return line;
        if (ended) return std::nullopt;
        engine_.tick();
    }
    return std::nullopt;
}

// A duration of 0 differs by clock: the manual clock runs no frame at all, the real one runs one
// because the loop tests its condition last.
void Automation::frames_for(double ms) {
    if (engine_.manual_clock()) {
        engine_.step(ms);
        return;
    }
    std::int64_t end = engine_.now_ms() + static_cast<std::int64_t>(ms);
    do {
        engine_.tick();
    } while (engine_.now_ms() < end && !engine_.quitting());
}

int Automation::run() {
    int line_no = 0;
    while (!engine_.quitting()) {
        auto line = next_line();
        if (!line) break;
        // Blank lines and comments are counted and acknowledged too, so the number matches the
        // line in the script.
        ++line_no;
        wz::Status st = execute(*line);
        if (!st.ok()) {
            std::fprintf(stderr, "script:%d: %s\n", line_no, st.error().message.c_str());
            std::fflush(stderr);
            return kBadScript;
        }
        std::printf("ok %d\n", line_no);
        // A driver on the other end of a pipe waits for this answer; without the flush it would
        // stay in the buffer.
        std::fflush(stdout);
    }
    return 0;
}

wz::Status Automation::execute(const std::string& raw) {
    std::string line = trim(raw);
    if (line.empty() || line[0] == '#') return wz::success();
    std::size_t sp = line.find_first_of(" \t");
    std::string cmd = line.substr(0, sp);
    // Cut from the line itself and not joined from the words, so text keeps its inner spacing:
    // "type a  b" types both spaces. For "tap 10 20" rest is "10 20" and args holds the two
    // numbers.
    std::string rest = sp == std::string::npos ? std::string() : trim(line.substr(sp));
    auto args = words(rest);

    auto numbers = [&](std::size_t n, const char* usage) -> wz::Result<std::vector<double>> {
        if (args.size() != n) return wz::failure(cmd + " takes " + usage);
        std::vector<double> v;
        for (const auto& a : args) {
            auto x = number(a);
            if (!x) return wz::failure(cmd + ": '" + a + "' is not a number (" + cmd + " takes " + usage + ")");
            v.push_back(*x);
        }
        return v;
    };
    auto duration = [&](double ms) -> wz::Status {
        if (ms < 0) return wz::failure(cmd + ": a duration cannot be negative");
        return wz::success();
    };

    if (cmd == "wait") {
        auto v = numbers(1, "MS");
        if (!v.ok()) return v.error();
        if (auto st = duration(v.value()[0]); !st.ok()) return st;
        frames_for(v.value()[0]);
    } else if (cmd == "tap") {
        auto v = numbers(2, "X Y");
        if (!v.ok()) return v.error();
        engine_.push_touch(TouchPhase::began, v.value()[0], v.value()[1]);
        engine_.push_touch(TouchPhase::ended, v.value()[0], v.value()[1]);
        // One frame is enough for both touches, since the engine empties its input queue in each
        // frame.
        engine_.run_frame();
    } else if (cmd == "tap-text") {
        if (rest.empty()) return wz::failure("tap-text takes the TEXT to tap");
        const Node* n = find_text(engine_.stage(), rest);
        if (!n) return wz::failure("tap-text: no visible node shows the text '" + rest + "'");
        // Worked out before the frame runs, so both touches hit the same point even if the node
        // moves or goes away.
        Point c = n->world_bounds().centre();
        engine_.push_touch(TouchPhase::began, c.x, c.y);
        engine_.push_touch(TouchPhase::ended, c.x, c.y);
        engine_.run_frame();
    } else if (cmd == "touch") {
        if (args.size() != 3) return wz::failure("touch takes began|moved|ended X Y");
        TouchPhase phase;
        if (args[0] == "began") phase = TouchPhase::began;
        else if (args[0] == "moved") phase = TouchPhase::moved;
        else if (args[0] == "ended") phase = TouchPhase::ended;
        else return wz::failure("touch: unknown phase '" + args[0] + "'; use began, moved or ended");
        auto x = number(args[1]), y = number(args[2]);
        if (!x || !y) return wz::failure("touch: X and Y must be numbers");
        engine_.push_touch(phase, *x, *y);
        engine_.run_frame();
    } else if (cmd == "drag") {
        auto v = numbers(5, "X1 Y1 X2 Y2 MS");
        if (!v.ok()) return v.error();
        auto [x1, y1, x2, y2, ms] = std::tuple{v.value()[0], v.value()[1], v.value()[2], v.value()[3], v.value()[4]};
        if (auto st = duration(ms); !st.ok()) return st;
        engine_.push_touch(TouchPhase::began, x1, y1);
        engine_.run_frame();
        // One move per frame time, rounded up: 40 ms at about 16.67 ms a frame is 2.4, so 3 moves
        // of 13.33 ms each. The minimum of 1 keeps a 0 ms drag from dividing by zero.
        int steps = std::max(1, static_cast<int>(std::ceil(ms / Engine::kFrameMs)));
        for (int k = 1; k <= steps && !engine_.quitting(); ++k) {
            // f ends at exactly 1, so the last move is already on the second point before the
            // finger lifts.
            double f = static_cast<double>(k) / steps;
            engine_.push_touch(TouchPhase::moved, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f);
            frames_for(ms / steps);
        }
        engine_.push_touch(TouchPhase::ended, x2, y2);
        engine_.run_frame();
    } else if (cmd == "key") {
        if (args.size() != 1 || args[0] != "back") return wz::failure("key: the only key is 'back'");
        engine_.push_back_key(KeyPhase::down);
        engine_.push_back_key(KeyPhase::up);
        engine_.run_frame();
    } else if (cmd == "type") {
        if (rest.empty()) return wz::failure("type takes the TEXT to type");
        // The engine drops text that arrives with no focused field; the check turns that silence
        // into a script error.
        if (!engine_.has_text_input_focus()) return wz::failure("type: no text field has the input focus");
        engine_.push_text(rest);
        engine_.run_frame();
    } else if (cmd == "suspend" || cmd == "resume") {
        if (!args.empty()) return wz::failure(cmd + " takes no arguments");
        if (cmd == "suspend") engine_.push_suspend();
        else engine_.push_resume();
        engine_.run_frame();
    } else if (cmd == "dump" || cmd == "shot") {
        if (rest.empty()) return wz::failure(cmd + " takes a FILE");
        wz::Status st = cmd == "dump" ? engine_.save_dump(rest) : engine_.save_shot(rest);
        if (!st.ok()) return wz::failure(cmd + ": " + st.error().message);
    } else if (cmd == "quit") {
        if (!args.empty()) return wz::failure("quit takes no arguments");
        // Just sets the engine's flag. This line is still acknowledged, and run() leaves its loop
        // at the next test.
        engine_.quit(0);
    } else {
        return wz::failure("unknown command '" + cmd +
                           "'; known: wait, tap, tap-text, touch, drag, key, type, suspend, resume, dump, shot, quit");
    }
    return wz::success();
}

}  // namespace wz::engine

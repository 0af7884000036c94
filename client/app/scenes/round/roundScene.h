#pragma once
// What the Classic and Battle Royale game scenes share: the screen (HUD,
// board, word label, results, close icon, in both layouts), the round's
// stage machine driven by the timer, judging a traced word, the exit
// question, the resume rule, the daily streaks and the error handling.
// Each mode supplies its server client, its word check, and what it adds
// around the stages; its client's listener hands the decoded answers on.
//
// A round: token check -> board (joined only with enough play left, else
// the waiting room) -> "game" ends: board shrinks (a trace in progress is
// judged first), words posted -> answers -> "answers" ends: results asked
// -> results -> "results" ends: token check again, and so on while the
// scene lives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/app/api/apiEvent.h"
#include "client/app/api/roundData.h"
#include "client/app/scenes/round/roundState.h"
#include "client/engine/scene.h"

namespace wz::app {
class LegacyAccount;
}
namespace wz::app::classic {
enum class Stage;
class Board;
class Place;
class Points;
class Results;
class Timer;
class Word;
class Words;
struct ShownWord;
struct TraceEvent;
}  // namespace wz::app::classic

namespace wz::app::round {

// Play left (seconds) below which resuming the app gives up the round.
inline constexpr std::int64_t kResumeGiveUpSeconds = -8;

class RoundScene : public engine::Scene {
public:
    ~RoundScene() override;

    void create(const engine::SceneParams& params) override;
    void show(engine::Phase phase, const engine::SceneParams& params) override;
    void hide(engine::Phase phase) override;
    void destroy() override;
    bool on_back_button() override;
    void on_resume() override;

protected:
    struct Look {
        bool tile_values = false;   // letter values on the tiles
        bool points_total = true;   // the score shows points/maximum
    };
    explicit RoundScene(Look look);

    // The mode's client, made in create(), its listener handing answers on.
    virtual void create_mode_client() = 0;
    virtual void drop_mode_client() = 0;
    virtual void request_board() = 0;
    virtual void send_answers(const std::vector<std::string>& words) = 0;
    virtual void request_results() = 0;
    // The points of an accepted word, nothing for a word not on the board.
    virtual std::optional<long long> judge(const nlohmann::json& digests, const std::string& word) const = 0;

    // Hooks around the shared flow; each does nothing by default.
    virtual void build_mode_widgets(engine::Group& game, bool tall) { (void)game; (void)tall; }
    virtual void on_shown() {}
    virtual void on_new_word() {}
    virtual void on_play_ended() {}
    virtual void on_answers_shown() {}
    // A word of the list of all words tapped in the answers stage.
    virtual void on_answers_word_tap(const std::string& word) { (void)word; }
    virtual void on_answers_ended() {}

    // The answers that drive the round. A board starts one only with
    // enough play left; false when it sent the player to the waiting room.
    bool on_board(const RoundBoard& board);
    void on_answers(const RoundAnswers& answers);
    void on_results(const RoundResults& results);
    // A failed answer ends the round behind the generic dialog.
    void fail(const ApiEvent& event);

    classic::Timer& timer() { return *timer_; }
    classic::Words& words() { return *words_; }
    classic::Points& points() { return *points_; }
    long long score() const { return state_.score(); }
    bool force() const { return force_; }
    bool in_stage(classic::Stage stage) const;

private:
    void on_account_event(const ApiEvent& event);
    void on_trace(const classic::TraceEvent& event);
    void on_word_tap(const classic::ShownWord& word);
    void on_stage_end(classic::Stage stage);
    void ask_to_leave();

    Look look_;
    std::unique_ptr<LegacyAccount> account_;
    bool force_ = false;
    RoundState state_;

    classic::Timer* timer_ = nullptr;
    classic::Points* points_ = nullptr;
    classic::Place* place_ = nullptr;
    classic::Words* words_ = nullptr;
    classic::Word* word_ = nullptr;
    classic::Board* board_ = nullptr;
    classic::Results* results_ = nullptr;
    engine::NodeRef<> exit_question_;
};

}  // namespace wz::app::round

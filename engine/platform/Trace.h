#pragma once
// The JSON-lines trace of a run: one object a line with the game time `t` (seconds, three
// decimals) and the event kind `ev`. Tests read it back from memory; runs write it to a file.
// Every subsystem that produces an event kind calls emit(); nothing here knows the kinds.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
public:
    using Clock = std::function<double()>;

    // Events are kept in memory (for tests) and, when a stream is given, written as they come.
    explicit Trace(Clock clock = {});
    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setStream(std::shared_ptr<std::ostream> out) { out_ = std::move(out); }
    void setKeepInMemory(bool keep) { keep_ = keep; }

    // `event` must be an object with "ev"; "t" is added in front.
    void emit(nlohmann::json event);

    const std::vector<nlohmann::json>& events() const { return events_; }
    std::vector<nlohmann::json> eventsOfKind(const std::string& ev) const;
    void clear() { events_.clear(); }

private:
    Clock clock_;
    std::shared_ptr<std::ostream> out_;
    std::vector<nlohmann::json> events_;
    bool keep_ = true;
};

}  // namespace engine

#include "engine/platform/Trace.h"

#include <cmath>

namespace engine {

Trace::Trace(Clock clock) : clock_(std::move(clock)) {}

void Trace::emit(nlohmann::json event) {
    double t = clock_ ? clock_() : 0.0;
    nlohmann::json line = nlohmann::json::object();
    line["t"] = std::round(t * 1000.0) / 1000.0;
    for (auto& [k, v] : event.items()) line[k] = v;
    if (out_) {
        // "t" and "ev" lead each line so it reads at a glance; the other fields follow by name.
        nlohmann::ordered_json ordered;
        ordered["t"] = line["t"];
        if (line.contains("ev")) ordered["ev"] = line["ev"];
        for (auto& [k, v] : line.items())
            if (k != "t" && k != "ev") ordered[k] = v;
        *out_ << ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out_->flush();
    }
    if (keep_) events_.push_back(std::move(line));
}

std::vector<nlohmann::json> Trace::eventsOfKind(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& e : events_)
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

}  // namespace engine

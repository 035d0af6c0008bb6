/*
 * Builds the JSON payloads of a job's progress and finished events, with the job id first under
 * the engine's key. Progress goes out through emit_latest, keyed by the id, so a newer update for
 * one job can replace a waiting one. The finished event goes through emit_all, its error text
 * masked against the job's own URL.
 */
#include "jobs/events.hpp"

#include "shell/mask_credentials.hpp"

namespace kelvo::jobs {

void emit_progress(shell::AppHandle& app, const JobEvents& events, std::string_view id,
                   const shell::OrderedJson& fields) {
    shell::OrderedJson payload;
    payload[std::string(events.id_key)] = id;
    for (const auto& [key, value] : fields.items()) payload[key] = value;
    app.emit_latest(events.progress, id, shell::dump_json(payload));
}

void emit_finished(shell::AppHandle& app, const JobEvents& events, std::string_view id, const Outcome& outcome,
                   std::string_view job_url) {
    shell::OrderedJson payload;
    payload[std::string(events.id_key)] = id;
    payload["status"] = status_text(outcome.status);
    payload["error"] =
        outcome.error
            ? shell::OrderedJson(shell::mask_credentials_in_text(*outcome.error, shell::credentials_in(job_url)))
            : shell::OrderedJson(nullptr);
    app.emit_all(events.finished, shell::dump_json(payload));
}

}  // namespace kelvo::jobs

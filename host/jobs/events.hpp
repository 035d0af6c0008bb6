#pragma once
// The two events of a job engine, "<engine>-progress" and "<engine>-finished", sent to every
// window. Each payload is a JSON object that begins with the job id under the engine's key;
// a failed emit is dropped.
#include <string_view>

#include "jobs/outcome.hpp"
#include "shell/app.hpp"
#include "shell/json.hpp"

namespace kelvo::jobs {

struct JobEvents {
    std::string_view progress;  // "recording-progress"
    std::string_view finished;  // "recording-finished"
    std::string_view id_key;    // "recordingId"
};

// {<id key>: id} followed by the members of `fields`, in their order. Only the latest one of a job
// counts: it may wait a moment for others to go with it, and a later one replaces it meanwhile.
void emit_progress(shell::AppHandle& app, const JobEvents& events, std::string_view id,
                   const shell::OrderedJson& fields);

// {<id key>: id, "status": …, "error": the message or null}. The message shows none of the
// secrets of the job's own address `job_url`, wherever in it they stand.
void emit_finished(shell::AppHandle& app, const JobEvents& events, std::string_view id, const Outcome& outcome,
                   std::string_view job_url);

}  // namespace kelvo::jobs

#pragma once
// The four command shapes the recorder and the download manager share: start, stop/cancel,
// delete and directory. Each engine passes its own folder name, keys and texts.
#include <asio.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "jobs/registries.hpp"
#include "jobs/start_args.hpp"
#include "shell/app.hpp"
#include "shell/ipc.hpp"

namespace kelvo::jobs {

// Makes a job's task from the application, the job's id, its start record and its stop/cancel
// flag. The task checks the output path itself and reports a refused one in its finished event.
using JobTaskMaker = asio::awaitable<void> (*)(std::shared_ptr<shell::AppHandle>, std::string, StartArgs, JobFlag);

// Reads the start record named `record` ({url, outputPath}), enters a new job under an id made
// from `prefix` and answers with the id; the job's task, made by `task`, starts once the page
// holds the id.
asio::awaitable<shell::ipc::Reply> start_job(shell::ipc::Call& call, std::shared_ptr<JobRegistry> registry,
                                             std::string_view record, std::string_view prefix, JobTaskMaker task);

// Answers with the ids of the registry's jobs that still run, as a JSON array of texts.
asio::awaitable<shell::ipc::Reply> running_jobs_reply(JobRegistry& registry);

// Raises the flag of the job named by the argument `id_key`; `unknown` is the text for an id
// the registry does not hold.
asio::awaitable<shell::ipc::Reply> raise_job_flag(shell::ipc::Call& call, JobRegistry& registry,
                                                  std::string_view id_key, std::string_view unknown);

// Creates the engine's folder `folder_name` when missing and answers with its path; bytes of
// the path that are not UTF-8 become U+FFFD. `create_failure` prefixes a failure to create it.
asio::awaitable<shell::ipc::Reply> job_folder_reply(shell::ipc::Call& call, std::string_view folder_name,
                                                    std::string_view create_failure);

// Deletes the file of the argument `filePath`, only a regular file directly inside the
// engine's folder; `failure` prefixes every reason it is not deleted.
asio::awaitable<shell::ipc::Reply> delete_job_file(shell::ipc::Call& call, std::string_view folder_name,
                                                   std::string_view failure);

}  // namespace kelvo::jobs

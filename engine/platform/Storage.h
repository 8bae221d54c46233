// Where the platform keeps files that must outlive the program.
//
// Desktop: a committed write is in the kernel once it returns, so a killed process keeps it. A
// worker then syncs the tracked database, its log and its folder to the disk, at most once a
// second and never on the main thread, so a power loss or OS crash costs at most the writes of
// the last second or so, never a damaged file. The browser keeps the profile folder in
// IndexedDB, copied there in a strictly durable transaction after each committed write.
#pragma once
#include <filesystem>
#include <functional>

namespace engine::Storage {

// The database file that Written() refers to; empty stops tracking (waiting for a job under
// way, never for a sync).
void Track(const std::filesystem::path& database);
// Called after each committed write to the profile folder.
void Written();
// Runs `work` on the worker that syncs the tracked database, before its next sync. Desktop only
// (the browser has one thread); work still queued when tracking stops is dropped.
void OnWorker(std::function<void()> work);

}  // namespace engine::Storage

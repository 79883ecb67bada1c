// SPDX-FileCopyrightText: 2026 The Slatemere Converter developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

// Closing the window ends the program at once, even from inside a handler that is
// processing events; these hooks still let it end child processes it started.
namespace slate::program {

int addExitHook(std::function<void()> hook);
// A hook that runs after every ordinary one: for removing files once the processes that
// might still write them have been ended.
int addLateExitHook(std::function<void()> hook);
// The hook will not run any more. When it is running on another thread right now, this waits
// until it has finished, so that its owner may free what the hook uses as soon as this returns.
void removeExitHook(int id);
// Runs every hook once, newest first, the late ones last; safe to call more than once and
// from several threads (the second waits for the first).
void runExitHooks();
// Runs the hooks, flushes standard streams and ends the process without unwinding; with the
// status of a termination signal instead of `code` when one was taken first.
[[noreturn]] void exitNow(int code);

// A termination signal arrived and the program ends with `status` (128 plus its number),
// unless it was already on its way out. Async-signal-safe: for the signal handler.
void noteTerminationSignal(int status);
// True once a termination signal was taken: the run was cut short, so its closing words
// ("Done.", the summary) would not be true any more.
bool terminating();
// Ends the program for a termination signal: runs the hooks, then ends the process with
// `status`. Called on a thread of its own.
[[noreturn]] void endBySignal(int status);
// The end of main(): runs the hooks and returns `code` for main() to return. Once a
// termination signal was taken it never returns: the signal's own end finishes the process
// with its status, and no static is destroyed under the hooks that still run.
int leave(int code);

// Asks the hooks that are ending the program to give up their grace periods and end what
// they end at once: the user asked twice.
void hurry();
bool hurried();

}  // namespace slate::program

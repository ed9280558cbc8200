// A command ended by SIGINT (Ctrl-C), SIGTERM or SIGHUP, or by the console
// events Wine makes of them, never ends as a success and leaves no temporary
// file: the named ones kept here are removed, a line on standard error says
// which output is left as it was and which were done, and the process ends by
// the signal, so that its shell sees 130, 143 or 129. Outputs without a name
// until they are complete need no removal.
#ifndef PNMHOST_INTERRUPTION_H
#define PNMHOST_INTERRUPTION_H

#include <string>

namespace interruption {

// Takes the signals and console events over from Wine; once, at the start.
void Catch();

// A file removed if the command is ended, until Forget(slot). -1 when every
// slot is taken (the file is then only removed by its owner).
int KeepRemovable(const std::string& path);
void Forget(int slot);

// What the message says of the output being written ("out.pgm is left as it
// was"), until Finished or Idle.
void Writing(const std::string& note);
// The output is complete and in place: the message lists it as done.
void Finished(const std::string& output);
void Idle();

// While one lives, an ending waits: a commit is done whole or not at all.
// The command's own thread only; they nest.
class Deferred {
public:
    Deferred();
    ~Deferred();
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;
};

}  // namespace interruption

#endif

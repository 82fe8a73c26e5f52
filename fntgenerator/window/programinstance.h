#ifndef PROGRAMINSTANCE_H
#define PROGRAMINSTANCE_H

#include <QString>

#include <memory>

class QLockFile;

// Which of the programs running with one settings file this is. Each holds
// the lowest number free among them, by a lock file in the user's runtime
// folder, for as long as it lives; a program that ends, or crashed, frees
// its number. Programs started together read the same places for their
// windows and would open them exactly over each other's: the number tells
// a later one to open its windows further along.
class ProgramInstance
{
public:
    explicit ProgramInstance(const QString& settingsFile);
    ~ProgramInstance();

    ProgramInstance(const ProgramInstance&) = delete;
    ProgramInstance& operator=(const ProgramInstance&) = delete;

    // 0 for the only program, 1 for one started while that runs, and so on.
    int number() const { return mNumber; }

private:
    std::unique_ptr<QLockFile> mLock;
    int mNumber = 0;
};

#endif

#include "cli/NamedPictures.h"

#include <sys/stat.h>
#include <unistd.h>

#include "cli/ConverterMessages.h"
#include "cli/OutputTarget.h"

namespace corvalen::cli {

namespace {

// The picture's file: standard input's for "-", which a shell may have
// redirected from a picture.
bool statPicture(const std::string& picture, struct stat& file)
{
    return picture == standardInput ? ::fstat(STDIN_FILENO, &file) == 0 : ::stat(picture.c_str(), &file) == 0;
}

} // namespace

NamedPictures::NamedPictures(const std::vector<PictureJob>& jobs)
{
    for (const PictureJob& job : jobs) {
        struct stat picture {};
        if (statPicture(job.picture, picture) && S_ISREG(picture.st_mode))
            pictureOfFile_.emplace(std::pair(picture.st_dev, picture.st_ino), job.picture);
    }
}

void NamedPictures::refuseAsTarget(const PictureJob& job) const
{
    struct stat target {};
    const bool toStandardOutput = job.target == standardOutput;
    const bool targetExists =
        toStandardOutput ? ::fstat(STDOUT_FILENO, &target) == 0 : ::stat(job.target.c_str(), &target) == 0;
    if (!targetExists || !S_ISREG(target.st_mode))
        return;
    const auto found = pictureOfFile_.find(std::pair(target.st_dev, target.st_ino));
    if (found == pictureOfFile_.end())
        return;
    const std::string shownTarget = toStandardOutput ? "(standard output)" : job.target;
    struct stat own {};
    const bool ownPicture =
        statPicture(job.picture, own) && own.st_dev == target.st_dev && own.st_ino == target.st_ino;
    throw ownPicture ? outputIsThePicture(shownTarget) : outputIsAnotherPicture(shownTarget, found->second);
}

} // namespace corvalen::cli

#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cli/PictureJob.h"

namespace corvalen::cli {

// The files of every picture named on the command line, known by device and
// inode: names can differ and still be one file (links, "./").
class NamedPictures {
public:
    explicit NamedPictures(const std::vector<PictureJob>& jobs);

    // Writing the HTML over a picture would destroy what it, or another job,
    // is made from: throws when the job's target (a path, or standard
    // output) is the file of any picture named. A target that does not exist
    // yet is no picture.
    void refuseAsTarget(const PictureJob& job) const;

private:
    std::map<std::pair<dev_t, ino_t>, std::string> pictureOfFile_;
};

} // namespace corvalen::cli

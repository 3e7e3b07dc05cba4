#include "PictureJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Conversion.h"
#include "ConverterMessages.h"
#include "Error.h"
#include "FileOutput.h"
#include "OutputTarget.h"
#include "PictureExtension.h"
#include "PictureLoader.h"

namespace corvalen::cli {

namespace {

// Writing the HTML over the picture would destroy what it was made from.
// Names can differ and still be one file (links, "./"), so the file itself
// is compared. A target that does not exist yet is no picture.
void refuseOutputOverPicture(const PictureJob& job)
{
    struct stat picture {};
    struct stat target {};
    if (::stat(job.picture.c_str(), &picture) != 0)
        return;
    const bool toStandardOutput = job.target == standardOutput;
    const bool targetExists =
        toStandardOutput ? ::fstat(STDOUT_FILENO, &target) == 0 : ::stat(job.target.c_str(), &target) == 0;
    if (targetExists && S_ISREG(target.st_mode) && picture.st_dev == target.st_dev && picture.st_ino == target.st_ino)
        throw outputIsThePicture(toStandardOutput ? "(standard output)" : job.target);
}

} // namespace

std::chrono::milliseconds convertPicture(const PictureJob& job, bool exactColumns, const RowProgress& progress)
{
    refuseOutputOverPicture(job);
    Raster raster;
    if (!loadPicture(raster, job.picture, pictureExtension(job.picture)))
        throw Error(notAPicture);

    TableOptions options;
    options.exactColumns = exactColumns;
    options.rowsEncoded = [&](int rows) { progress(rows, raster.height()); };

    const auto start = std::chrono::steady_clock::now();
    const auto produce = [&](ByteSink& sink) { writeTable(raster, options, sink); };
    if (job.target == standardOutput)
        writeToDescriptor(STDOUT_FILENO, produce);
    else
        writeFileReplacing(job.target, produce);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace corvalen::cli

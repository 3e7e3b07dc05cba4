#include "PictureJob.h"

#include <unistd.h>

#include "Conversion.h"
#include "Error.h"
#include "FileOutput.h"
#include "Messages.h"
#include "OutputTarget.h"
#include "PictureExtension.h"
#include "PictureLoader.h"

namespace corvalen::cli {

std::chrono::milliseconds convertPicture(const PictureJob& job, TableLayout layout, const RowProgress& progress)
{
    Raster raster;
    if (!loadPicture(raster, job.picture, pictureExtension(job.picture)))
        throw Error(messages::notAPicture);

    TableOptions options;
    options.layout = layout;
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

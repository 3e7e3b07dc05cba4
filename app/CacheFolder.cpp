#include "app/CacheFolder.h"

#include <QFile>
#include <QStandardPaths>

namespace corvalen::app {

std::string cacheFolder()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).toStdString();
}

} // namespace corvalen::app

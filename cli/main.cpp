// corvalen-convert: pictures to HTML tables from the command line.
#include <iostream>

#include "cli/Converter.h"

int main(int argc, char** argv)
{
    return corvalen::cli::runConverter(argc, argv, std::cout, std::cerr);
}

#include <iostream>

#include "examples/gallery/gallery_command.h"

int main(int argc, char** argv)
{
    return gallery::RunGallery({argv + 1, argv + argc}, std::cout, std::cerr);
}

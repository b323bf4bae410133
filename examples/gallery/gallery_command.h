#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gallery {

// `gallery [-o DIR] [--dpi N] [PAGE]...`: writes DIR/PAGE.png for the pages named (all by
// default; DIR gallery/) and DIR/index.md listing them. Answers the exit status: 0 done, 1 the
// folder or a file could not be written, 2 a usage error.
int RunGallery(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace gallery

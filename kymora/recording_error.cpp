/*
 * Builds the exception that carries a refusal's message with its place.
 */
#include "kymora/recording_file.h"

namespace kymora {

RecordingError::RecordingError(const std::string& message, std::size_t line, std::size_t column)
    : std::runtime_error(message), line_(line), column_(column)
{
}

}  // namespace kymora

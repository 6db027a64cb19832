#pragma once
// The text a scanned code holds. The camera hands over the code's bytes as they are; codes
// printed in China often hold GBK rather than UTF-8, so bytes that are not UTF-8 are read as
// GB18030 (which contains GBK and GB2312). Nothing comes back for bytes that are neither: the
// code cannot be sent to the server as text.
#include <optional>
#include <string>
#include <string_view>

namespace vuvar {

std::optional<std::string> scannedCodeText(std::string_view bytes);

} // namespace vuvar

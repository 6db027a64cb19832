/*
 * Keeps one process-wide list of readers and asks every one, in the order they were added,
 * gathering all answers for a view into a single list.
 */
#include "platform/ui/ReadableTexts.h"

namespace platform {

namespace {

std::vector<TextsReader>& readers() {
    static auto* all = new std::vector<TextsReader>(); // never destroyed: views outlive statics
    return *all;
}

} // namespace

void addReadableTexts(TextsReader reader) {
    readers().push_back(std::move(reader));
}

std::vector<std::string> readableTexts(const View& view) {
    std::vector<std::string> texts;
    for (const auto& reader : readers())
        for (auto& text : reader(view))
            texts.push_back(std::move(text));
    return texts;
}

} // namespace platform

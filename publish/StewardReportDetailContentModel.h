#pragma once
// What a report's content row shows: title, text and pictures.
#include "media/ImageModel.h"
#include "publish/StewardReportListItemModel.h"

#include <string>
#include <vector>

namespace vuvar {

struct StewardReportDetailContentModel {
    std::vector<ImageModel> pictures;
    std::string title;
    std::string content;

    // The report's title and text, and one picture per address (thumbnail and full picture alike).
    static StewardReportDetailContentModel fromReport(const StewardReportListItemModel& report) {
        StewardReportDetailContentModel model;
        model.title = report.title;
        model.content = report.content;
        for (const auto& url : report.imgUrls) {
            ImageModel picture;
            picture.imageUrl = url;
            picture.tempUrl = url;
            model.pictures.push_back(std::move(picture));
        }
        return model;
    }
};

} // namespace vuvar

#pragma once
// What a question row tells its owner: the head picture was tapped (the resident card), the reply
// button or a reply line was tapped (reply to this question), the delete button was tapped.
#include "platform/ui/IndexPath.h"
#include "publish/CommunityStewardModel.h"

namespace vuvar {

class StewardListCell;

class StewardListCellDelegate {
  public:
    virtual ~StewardListCellDelegate() = default;
    virtual void stewardHeadClick(const platform::IndexPath& indexPath) = 0;
    virtual void stewardListCell_selectedDeleteForIndexPath(StewardListCell& cell,
                                                            const platform::IndexPath& indexPath) = 0;
    virtual void stewardListCell_selectedCommentAction_indexPath(StewardListCell& cell,
                                                                 const CommunityStewardModel& model,
                                                                 const platform::IndexPath& indexPath) = 0;
};

} // namespace vuvar

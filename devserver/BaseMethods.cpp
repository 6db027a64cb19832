// Shared services: base.QiniuService.getToken (object-store upload tokens).
#include "devserver/MethodTable.h"

namespace devserver {

namespace {

Reply getUploadToken(Call& call) {
    return Reply::ok({{"infos", {{"uploadToken", call.store.issueUploadToken(call.now)}}}});
}

} // namespace

void addBaseMethods(MethodTable& table) {
    table.add("base.QiniuService.getToken", Access::SignedIn, getUploadToken);
}

} // namespace devserver

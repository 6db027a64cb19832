// The visitor models no screen fills yet: the authorisation request writes every field the
// server's method reads (numbers always, 0 included), and a pass reply reads its gate passwords.
#include "visitor/AuthorizationReq.h"
#include "visitor/VisitorModel.h"

#include <gtest/gtest.h>

namespace vuvar {
namespace {

TEST(VisitorPassModels, TheAuthorisationRequestWritesEveryField) {
    AuthorizationReq req;
    req.communityId = 3001;
    req.visitorName = "张三";
    req.visitorMobile = "13800138000";
    req.roomCode = "1-101";
    req.visitDate = "2026-12-13";
    auto params = platform::toJson(req);
    EXPECT_EQ(params["communityId"], 3001);
    EXPECT_EQ(params["visitorName"], "张三");
    EXPECT_EQ(params["roomCode"], "1-101");
    EXPECT_EQ(params["validPeriodType"], 0);
    EXPECT_EQ(params["visitDate"], "2026-12-13");
}

TEST(VisitorPassModels, APassReplyReadsItsGatePasswords) {
    auto pass = platform::fromJson<VisitorModel>(platform::parseJson(
                                                     R"({"retcode": 0, "qr_code": "VP7001", "vistor_pwd": [
              {"gate_flashcode": "F1", "gate_type": "2", "gate_exp": "2026-12-14", "gate_desc": "东门",
               "gate_pwd": "1234"}]})")
                                                     .value());
    EXPECT_EQ(pass.retcode, 0.0);
    EXPECT_EQ(pass.qr_code, "VP7001");
    ASSERT_EQ(pass.vistor_pwd.size(), 1u);
    EXPECT_EQ(pass.vistor_pwd[0].gate_type, 2.0);
    EXPECT_EQ(pass.vistor_pwd[0].gate_desc, "东门");
    EXPECT_EQ(pass.vistor_pwd[0].gate_pwd, "1234");
}

} // namespace
} // namespace vuvar

#pragma once
// Every named picture the app asks for, in one place. A name is the file resources/images/
// <name>@2x.png, drawn by tools/draw_pictures. Code names its pictures only through these
// constants, and each name is written out here in full (frames too), so the pictures test can
// read this file and check that every name has its picture.
namespace vuvar::Pictures {

// ---- navigation bars ----
// The default back button of the app's own navigation bar.
inline constexpr const char* kNavigationBarBack = "navigationbar_btn_back";
// The backdrop of a titled bar button, normal and pressed.
inline constexpr const char* kNaviBtnNormal = "NaviBtn_Normal";
inline constexpr const char* kNaviBtnNormalHighlighted = "NaviBtn_Normal_H";
// The back button of the platform's navigation bar.
inline constexpr const char* kBack = "kzq_back";
inline constexpr const char* kShare = "share_icon_def";
inline constexpr const char* kCompose = "neighbours_post";
// The arrow after a bar title that opens a list, and the one that closes it again; a white one.
inline constexpr const char* kArrowOpen = "joined_arrow_open";
inline constexpr const char* kArrowBack = "joined_arrow_back";
inline constexpr const char* kWhiteArrowOpen = "nav_arrow_open";

// ---- tab bar ----
inline constexpr const char* kTabFrontpageNormal = "tab_frontpage_normal";
inline constexpr const char* kTabFrontpagePress = "tab_frontpage_press";
inline constexpr const char* kTabStewardNormal = "tab_steward_normal";
inline constexpr const char* kTabStewardPress = "tab_steward_press";
inline constexpr const char* kTabFindNormal = "tab_find_normal";
inline constexpr const char* kTabFindPress = "tab_find_press";
inline constexpr const char* kTabMindNormal = "tab_mind_normal";
inline constexpr const char* kTabMindPress = "tab_mind_press";

// ---- launch and guide ----
// The launch picture of each screen class.
inline constexpr const char* kLaunch480 = "Default-480h";
inline constexpr const char* kLaunch568 = "Default-568h";
inline constexpr const char* kLaunch667 = "Default-667h";
inline constexpr const char* kLaunch773 = "Default-773h";
inline constexpr const char* kNewFeaturePages[] = {"new_feature_1", "new_feature_2", "new_feature_3",
                                                   "new_feature_4"};
inline constexpr const char* kSkip = "skip_def";

// ---- sign-in ----
inline constexpr const char* kLoginLogo = "login_logo";
inline constexpr const char* kLoginSlogan = "login_slogan";
inline constexpr const char* kLoginPersonMark = "login_person_mark";
inline constexpr const char* kLoginPasswordMark = "login_psw_mark";
inline constexpr const char* kPhoneCodeMark = "kzq_phoneCode";
inline constexpr const char* kMiniPhoneMark = "kzq_miniphone";
// The password screens: the big phone and the mail of the recovery choice, the new password.
inline constexpr const char* kBigPhoneMark = "kzq_bigphone";
inline constexpr const char* kMailMark = "kzq_mail";
inline constexpr const char* kPasswordMark = "kzq_password";

// ---- loading and states ----
// The busy animation of the loading view.
inline constexpr const char* kBusyFrames[] = {"loading_1", "loading_2", "loading_3"};
// The older state view's busy cycle, its still busy picture and its picture for no data.
inline constexpr const char* kOlderBusyFrames[] = {"loading_0", "loading_1", "loading_2", "loading_3",
                                                   "loading_4"};
inline constexpr const char* kOlderBusy = "loading_1";
inline constexpr const char* kOlderNoData = "loading_nodata";
inline constexpr const char* kHeaderRefreshFrames[] = {"headerRefresh_1", "headerRefresh_2",
                                                       "headerRefresh_3", "headerRefresh_4",
                                                       "headerRefresh_5", "headerRefresh_6"};
inline constexpr const char* kFooterRefreshFrames[] = {"footerRefresh_1", "footerRefresh_2",
                                                       "footerRefresh_3", "footerRefresh_4",
                                                       "footerRefresh_5", "footerRefresh_6"};
inline constexpr const char* kEmptyData = "ic_empty_data";
inline constexpr const char* kNoData = "ic_no_data";
inline constexpr const char* kNoNetwork = "ic_nonetwork";

// ---- publishing ----
// The bar button that opens a list's publishing form.
inline constexpr const char* kStewardPublish = "steward_publish";
// Before the picture count of a community-window post.
inline constexpr const char* kPictureIcon = "picture_icon";

// ---- questions to the steward ----
// The reply button of a question, and the bubble behind its reply lines (its top 20 points hold
// the pointer and do not stretch).
inline constexpr const char* kStewardCommentImage = "steward_comment_image";
inline constexpr const char* kStewardCommentGround = "steward_comment_ground";

// ---- placeholders ----
inline constexpr const char* kHeadDefault = "head_default_image";
inline constexpr const char* kHeadSquare = "head_square_image";
inline constexpr const char* kSquareDefault = "square_default_image";
inline constexpr const char* kRectangleDefault = "rectangle_default_image";
inline constexpr const char* kSimplePlaceholder = "simple_placeholder";
// What a picture carousel shows before it has any pictures.
inline constexpr const char* kCarouselLoading = "abc";

// ---- form rows ----
inline constexpr const char* kRadioSelected = "fresh_btn_selected";
inline constexpr const char* kRadioUnselected = "fresh_btn_unselected";

// ---- home page and community choice ----
inline constexpr const char* kBuildingArea = "frontpage_buildingarea";
inline constexpr const char* kLivingGroup = "frontpage_livinggroup";
inline constexpr const char* kParkingNum = "frontpage_parkingnum";
inline constexpr const char* kFunctionMore = "frontpage_more";
inline constexpr const char* kCommunityUnchecked = "frontpage_choose_uncheck";
inline constexpr const char* kCommunityChecked = "frontpage_choose_checked";
// The home page's bar over its carousel: the community button's arrow (white, pressed, and black
// once the page has scrolled), and the message button in white and black.
inline constexpr const char* kArrowDownNormal = "frontpage_arrow_down_normal";
inline constexpr const char* kArrowDownPress = "frontpage_arrow_down_press";
inline constexpr const char* kArrowDownBlack = "frontpage_arrow_down_black";
inline constexpr const char* kMessageButtonWhite = "frontpage_msg_button_white";
inline constexpr const char* kMessageButtonBlack = "frontpage_msg_button_black";

// ---- steward tab ----
// A function row's tick: add it to the home page, and chosen.
inline constexpr const char* kStewardAdd = "steward_button_add";
inline constexpr const char* kStewardCheck = "steward_button_check";

// ---- my page, settings and about ----
inline constexpr const char* kMinePosition = "mine_position";
inline constexpr const char* kMineCellphone = "mine_cellphone";
inline constexpr const char* kMineMoney = "mind_money";
inline constexpr const char* kMineInvite = "mine_invite";
inline constexpr const char* kMineResidentApp = "mind_mirevo";
inline constexpr const char* kMineSettings = "mine_settings";
inline constexpr const char* kMineHeadBackground = "mine_headbackground";
inline constexpr const char* kMineLogoBackground = "mine_logobackground";
inline constexpr const char* kMineIcon = "mine_icon";

// ---- messages ----
inline constexpr const char* kUnreadSpot = "messagelist_redspot";
inline constexpr const char* kChooseSelected = "btn_selected";
inline constexpr const char* kChooseUnselected = "btn_unselected";
inline constexpr const char* kMessageLogo = "messagelogo";

// ---- sharing ----
// The app's logo, sent as the picture of a share.
inline constexpr const char* kShareLogo = "kzq_logo";
inline constexpr const char* kShareQQ = "share_qq_icon";
inline constexpr const char* kShareWeChatFriend = "share_weChat_friend";
inline constexpr const char* kShareWeChatMoments = "share_weChat_group";
inline constexpr const char* kShareSMS = "share_sms_icon";

// ---- pictures and pickers ----
// A picture's choice mark, not chosen and chosen.
inline constexpr const char* kChoiceOff = "circles_noselected";
inline constexpr const char* kChoiceOn = "fresh_address_checked";
// The delete mark on a picture of a form.
inline constexpr const char* kDeletePicture = "delete_image_gray";

// ---- reports and enquiries ----
// The like button of a report, not liked and liked.
inline constexpr const char* kPraiseOff = "post_praise_nos";
inline constexpr const char* kPraiseOn = "post_praise_sel";
// The swipe button of an enquiry card.
inline constexpr const char* kWastebasket = "mycollection_wastebasket";
// ---- visitors ----
// The QR scanner: its scan line, the four corners of its frame, the torch off and on, and the
// bar button that opens the visit history.
inline constexpr const char* kScanLine = "codeView_line";
inline constexpr const char* kScanCornerLeftUp = "codeView_leftUp";
inline constexpr const char* kScanCornerLeftDown = "codeView_leftDown";
inline constexpr const char* kScanCornerRightUp = "codeView_rightUp";
inline constexpr const char* kScanCornerRightDown = "codeView_rightDown";
inline constexpr const char* kTorchOff = "shanguang_close";
inline constexpr const char* kTorchOn = "shanguang_open";
inline constexpr const char* kStewardMore = "steward_button_more";
// A visitor pass's status (not registered, registered, entered, left, expired), small for the
// rows and large for the pass card's stamp.
inline constexpr const char* kVisitorStatusSmall[] = {
    "authorization_status_small_unregister", "authorization_status_small_register",
    "authorization_status_small_entered", "authorization_status_small_exited",
    "authorization_status_small_overtime"};
inline constexpr const char* kVisitorStatusLarge[] = {
    "authorization_status_large_unregister", "authorization_status_large_register",
    "authorization_status_large_entered", "authorization_status_large_exited",
    "authorization_status_large_overtime"};
// The pass card's head, logo and phone marks, and the button that opens the instructions.
inline constexpr const char* kPassHead = "authorization_head_background";
inline constexpr const char* kPassLogo = "authorization_mirevo_logo";
inline constexpr const char* kPassPhoneVisitor = "authorization_phone_visitor";
inline constexpr const char* kPassPhoneResident = "authorization_phone_liver";
inline constexpr const char* kPassInstruction = "ordercode_instruction_button";

} // namespace vuvar::Pictures

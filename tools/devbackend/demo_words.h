/*
 * Fixed pools of UTF-8 text from which demo people, shops and chats can be put together, held as
 * compile-time arrays without logic or changing state. The views point at string literals, which
 * live as long as the program, so a picked entry may be kept without copying its text. The sizes
 * are written by hand: one entry too many fails to compile, while one too few compiles and leaves
 * an empty view at the end. Sizes differ between lists, so an index has to be bounded by the size
 * of the list it is used on. Some lists also run parallel to each other, entry by entry.
 */
#pragma once

#include <array>
#include <string_view>

// Word lists of the demo data set: names, nicknames, bios and the lines of customer
// conversations, in Chinese and English as the workstation's customers write them.
namespace devbackend::words {

// Each surname is a single character, yet size() counts bytes, so "王" has size 3 in UTF-8. Cutting
// or padding these views by size() would split characters; convert to QString first when
// characters are to be counted. In a Chinese name the surname comes first, with no space before
// the given name.
inline constexpr std::array<std::string_view, 40> kChineseSurnames = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
    "胡", "郭", "何", "林", "罗", "高", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
    "邓", "曹", "彭", "曾", "萧", "田", "董", "潘", "袁", "蔡", "蒋", "余"};

// All of these have two characters, 6 bytes in UTF-8. Joined with a surname they give a
// three-character name of 9 bytes, and the two lists together allow 40 × 40 = 1600 different
// names. A larger set of people drawn from them has to contain repeats, so a name can't serve as a
// unique key.
inline constexpr std::array<std::string_view, 40> kChineseGivenNames = {
    "子涵", "欣怡", "梓萱", "思雨", "雨桐", "浩然", "宇轩", "俊杰", "诗涵", "一诺", "晨曦", "佳怡", "明轩", "梦瑶",
    "嘉怡", "若曦", "天佑", "可馨", "静怡", "文博", "婉清", "志强", "晓雯", "丽娜", "思远", "雅琪", "鹏飞", "慧敏",
    "国栋", "美玲", "安琪", "嘉豪", "紫萱", "俊熙", "芷若", "振宇", "晓峰", "秀英", "海涛", "小雨"};

// Plain ASCII, so here bytes and characters agree. The list is longer than the one of last names,
// 40 against 30, so one shared index can't simply run through both: index 35 is "Julian" here and
// past the end there. Reading a std::array past its end with [] is undefined behaviour, not an
// empty result.
inline constexpr std::array<std::string_view, 40> kEnglishFirstNames = {
    "Emma",   "Liam",  "Olivia", "Noah",   "Ava",    "Ethan",  "Sophia", "Mason",  "Mia",    "Lucas",
    "Amelia", "Logan", "Harper", "Jacob",  "Evelyn", "Aiden",  "Chloe",  "Ryan",   "Grace",  "Daniel",
    "Lily",   "Jack",  "Zoe",    "Leo",    "Nora",   "Owen",   "Ruby",   "Kai",    "Hannah", "Isaac",
    "Maya",   "Eli",   "Stella", "Carter", "Aria",   "Julian", "Layla",  "Nathan", "Ella",   "Sam"};

// With the first names this allows 40 × 30 = 1200 different pairs. Code that picks by index gets
// another name for the same index once an entry is inserted in the middle or the order changes,
// and a pick taken modulo size() shifts even when one is appended. Expect differently composed
// names after such an edit.
inline constexpr std::array<std::string_view, 30> kEnglishLastNames = {
    "Smith", "Johnson",  "Brown",    "Garcia",  "Miller", "Davis",    "Wilson", "Lopez", "Lee",    "Walker",
    "Hall",  "Allen",    "Young",    "King",    "Wright", "Scott",    "Green",  "Baker", "Adams",  "Nelson",
    "Hill",  "Campbell", "Mitchell", "Roberts", "Turner", "Phillips", "Parker", "Evans", "Nguyen", "Tan"};

// Pieces to hang on a name rather than names themselves: "的小店" and "的日常" start with a possessive
// particle and "_daily" with an underscore, so they read properly only after something else. None
// carries a leading space, so whoever joins them decides on the separator. The emoji vary in
// length: "✨" takes 3 bytes in UTF-8 and one QChar, while "🌸" takes 4 bytes and a surrogate pair
// of two QChars, so a nickname must not be shortened between those two.
inline constexpr std::array<std::string_view, 24> kNicknameDecorations = {
    "小可爱", "爱吃糖", "在路上", "不加班", "Official", "_daily", "想去旅行", "的小店", "Studio", "✨",   "🌸",   "喵",
    "🍓",      "_shop",  "Vlog",   "爱生活", "🐱",        "的日常", "_life",    "☕",      "🌙",      "_hk", "_sg", "酱"};

// The entries keep to lowercase a-z, three to six letters, without digits, spaces or underscores.
// Keep new ones in that form, so that a handle built from them needs no escaping or case folding.
// 24 words give at most 24 different handles by themselves; something has to be added to a word,
// such as a number, where handles must differ.
inline constexpr std::array<std::string_view, 24> kHandleWords = {
    "lily", "sunny", "coco", "momo",   "kiki",   "leo",   "mia",   "panda", "mango", "peach", "tiger", "luna",
    "nana", "yoyo",  "bubu", "duoduo", "xiaomi", "lucky", "candy", "bean",  "maple", "jade",  "river", "cloud"};

// Chinese, English and mixed names stand side by side, so that both scripts turn up even in a
// small data set. There are only 12, so a set with more than 12 shops drawn from this list repeats
// names. Several start with the same word, so a search for that word finds more than one shop.
inline constexpr std::array<std::string_view, 12> kShopNames = {
    "Ravovod美妆旗舰店", "Ravovod Home", "潮玩小铺",   "Ravovod Fashion", "轻奢饰品馆", "Ravovod Tech",
    "宠物好物社",        "Ravovod Kids", "户外装备站", "Ravovod Beauty",  "茶香小院",   "Ravovod Sports"};

// Entries 6 to 11 fit the shop names of the same index: pet supplies, children's clothes, outdoor
// gear, beauty, tea and sportswear. The earlier ones don't keep to this, since entry 5 is about
// home goods while name 5 is a tech shop, and entries 12 to 15 have no name at their index at all.
// Keep the order of both lists if the pairs are to survive an edit. The full-width "｜" and "，" are
// ordinary text of 3 bytes each, not the ASCII signs.
inline constexpr std::array<std::string_view, 16> kShopBios = {
    "官方账号｜正品保障，七天无理由退换",
    "Official store · Free shipping over $30 · DM for support",
    "每日上新，私信客服领取优惠券 🎁",
    "Trendy accessories for every day ✨ Worldwide shipping",
    "工作时间 9:00-22:00，消息必回",
    "Home & living essentials · Ships from LA warehouse",
    "专注宠物用品十年，欢迎咨询",
    "Kids clothing · Soft cotton · Size guide in bio link",
    "户外露营装备，品质保证｜Outdoor gear you can trust",
    "K-beauty & C-beauty picks · Questions? DM us 💬",
    "原产地直发，新鲜好茶",
    "Sportswear for all seasons · 30-day returns",
    "直播每晚8点，关注不迷路",
    "Customer care in English & 中文",
    "新品首发｜会员专享价",
    "Questions about your order? Send us a DM 📦"};

// Bios of private people, as opposed to the shop bios above, though both lists hold 16 entries.
// They deliberately vary in script and carry characters that test text handling: emoji, the arrow
// in "NYC → LA", and the ASCII "|" in "Foodie | Traveler | Dreamer", which would clash with a
// format that uses that sign as its separator.
inline constexpr std::array<std::string_view, 16> kPeerBios = {"热爱生活，热爱分享",
                                                               "Coffee, cats and travel ☕🐱",
                                                               "学生党一枚",
                                                               "Just here for the vibes",
                                                               "宝妈一枚，记录日常",
                                                               "Foodie | Traveler | Dreamer",
                                                               "",
                                                               "摄影爱好者 📷",
                                                               "NYC → LA",
                                                               "健身打卡第100天",
                                                               "Plant mom 🌿",
                                                               "喜欢追剧和逛街",
                                                               "",
                                                               "Gamer & part-time chef",
                                                               "在读研究生",
                                                               "Living my best life ✨"};

// Twelve countries, each in two forms: the Chinese name at an even index and the two-letter code
// right after it. Country i has its name at 2i and its code at 2i + 1, so i = 2 gives "新加坡" at 4
// and "SG" at 5. A pick over all 24 entries yields either form, so whatever reads the region must
// cope with both, and comparing the texts directly would treat "美国" and "US" as different places.
// Add new countries as a pair, or the even and odd positions after them swap roles.
inline constexpr std::array<std::string_view, 24> kRegions = {
    "美国", "US", "英国",       "GB", "新加坡", "SG", "马来西亚", "MY", "菲律宾",   "PH", "泰国",   "TH",
    "越南", "VN", "印度尼西亚", "ID", "日本",   "JP", "加拿大",   "CA", "澳大利亚", "AU", "墨西哥", "MX"};

// Short tags of two or three characters, which describe a role or state of an account, such as
// after-sales or live streaming, and don't exclude one another. With only six of them, many
// accounts share a label, so it can group accounts but not identify one.
inline constexpr std::array<std::string_view, 6> kLabels = {"主推", "新号", "直播号", "售后", "海外仓", "测试"};

// What customers write (the peer's side of a conversation).
inline constexpr std::array<std::string_view, 40> kCustomerChinese = {"你好，请问这款还有货吗？",
                                                                      "我昨天下的单，什么时候发货呀？",
                                                                      "快递显示已签收，但是我没收到",
                                                                      "这个颜色和图片上的一样吗？",
                                                                      "可以便宜一点吗？我想买两件",
                                                                      "请问有优惠券吗",
                                                                      "尺码怎么选？我身高165，体重50公斤",
                                                                      "收到了，质量很好，谢谢！",
                                                                      "包装有点破损，里面的东西没事",
                                                                      "能开发票吗？",
                                                                      "我想退货，怎么操作？",
                                                                      "退款什么时候到账？",
                                                                      "这个适合敏感肌吗？",
                                                                      "直播间说的赠品还有吗？",
                                                                      "地址填错了，可以帮我改一下吗",
                                                                      "物流好久没更新了",
                                                                      "请问支持货到付款吗",
                                                                      "你们是正品吗？",
                                                                      "能发个实物视频看看吗",
                                                                      "好的，谢谢客服 🙏",
                                                                      "在吗？",
                                                                      "订单号发你了，帮我查一下",
                                                                      "这个可以用多久？",
                                                                      "为什么我的订单被取消了？",
                                                                      "你们有线下店吗",
                                                                      "有没有大一码的",
                                                                      "电池可以带上飞机吗？",
                                                                      "收到的和描述的不一样",
                                                                      "我朋友也想买，有团购价吗",
                                                                      "今天下单明天能到吗",
                                                                      "赠品没收到哦",
                                                                      "麻烦尽快处理一下，谢谢",
                                                                      "客服你好，我要换货",
                                                                      "这款和上一代有什么区别？",
                                                                      "颜色太好看了！",
                                                                      "能寄到新加坡吗？",
                                                                      "保修多久？",
                                                                      "有中文说明书吗",
                                                                      "好评已经写了 😊",
                                                                      "那我再考虑一下"};

// Runs parallel to the Chinese list: the same index asks the same thing in the other language,
// with small changes of detail, as at 29, where "tomorrow" becomes "Friday". Entry 16 is the
// exception, cash on delivery there and shipping to Canada here. An edit to one list should be
// made at the same index in the other, or a conversation switched to the other language changes
// its subject. The backslash in entry 6 only keeps the inch sign from ending the literal.
inline constexpr std::array<std::string_view, 40> kCustomerEnglish = {"Hi, is this still in stock?",
                                                                      "When will my order ship?",
                                                                      "Tracking says delivered but I didn't get it",
                                                                      "Does the color look the same as in the video?",
                                                                      "Can I get a discount if I buy two?",
                                                                      "Do you have any coupon codes?",
                                                                      "What size should I get? I'm 5'6\"",
                                                                      "Got it today, love it! Thank you 😍",
                                                                      "The box was a bit damaged but the item is fine",
                                                                      "Can you send me an invoice?",
                                                                      "How do I return this?",
                                                                      "When will I get my refund?",
                                                                      "Is this okay for sensitive skin?",
                                                                      "Is the free gift from the live still available?",
                                                                      "I put the wrong address, can you change it?",
                                                                      "Tracking hasn't updated in 5 days",
                                                                      "Do you ship to Canada?",
                                                                      "Is this authentic?",
                                                                      "Could you send a real video of the product?",
                                                                      "Ok thanks!",
                                                                      "Hello?",
                                                                      "I just sent you my order number",
                                                                      "How long does the battery last?",
                                                                      "Why was my order cancelled?",
                                                                      "Do you have a physical store?",
                                                                      "Do you have it in a larger size?",
                                                                      "Can I bring this on a plane?",
                                                                      "What I received doesn't match the description",
                                                                      "My friend wants one too, any bundle deal?",
                                                                      "If I order today, will it arrive by Friday?",
                                                                      "I didn't get the free gift",
                                                                      "Please help asap, thanks",
                                                                      "I'd like to exchange for another color",
                                                                      "What's the difference from the old version?",
                                                                      "This color is so pretty!",
                                                                      "Can you ship to Singapore?",
                                                                      "How long is the warranty?",
                                                                      "Is there an English manual?",
                                                                      "Left a 5 star review 😊",
                                                                      "Let me think about it"};

// What the operators answer (the managed account's side).
inline constexpr std::array<std::string_view, 30> kAgentChinese = {"您好，有货的哦，可以直接下单~",
                                                                   "亲，您的订单预计48小时内发货",
                                                                   "麻烦提供一下订单号，我帮您查询",
                                                                   "已经帮您备注加急处理了",
                                                                   "这款是实物拍摄，颜色基本一致",
                                                                   "目前店铺有满减活动，下单自动优惠",
                                                                   "建议您选M码，按您的身材刚好合适",
                                                                   "感谢您的支持，有问题随时联系我们 😊",
                                                                   "非常抱歉给您带来不便",
                                                                   "可以开发票的，请提供抬头和税号",
                                                                   "退货请在订单页面点击申请售后",
                                                                   "退款会在1-3个工作日原路返回",
                                                                   "这款成分温和，敏感肌也可以使用",
                                                                   "赠品会随包裹一起发出",
                                                                   "地址已经帮您修改好了",
                                                                   "已联系物流公司核实，请耐心等待",
                                                                   "我们是品牌官方店铺，保证正品",
                                                                   "稍等，我拍个视频发给您",
                                                                   "好的，已为您登记",
                                                                   "在的，请问有什么可以帮您？",
                                                                   "已经帮您申请补发了",
                                                                   "这边给您申请了一张优惠券",
                                                                   "正常使用可以用两年左右",
                                                                   "订单因超时未支付被系统取消了",
                                                                   "目前只有线上店铺哦",
                                                                   "大一码现在缺货，预计下周补货",
                                                                   "可以的，符合航空规定",
                                                                   "非常抱歉，我们马上为您处理换货",
                                                                   "两件以上可以享受9折",
                                                                   "有问题随时私信我们~"};

// Parallel to the Chinese answers, entry by entry: 28 says "9折" there, which means paying 90%, and
// 10% off here. The answers follow the customer lists only in stretches. Index 11 asks about a
// refund and is answered with refund times, and 22 to 28 match as well, but 3 asks about a colour
// and gets a note on urgency, since the colour answer is at 4. Customer entries 30 to 39 have no
// answer at their index, because these lists end at 29, so a customer index must not be used here
// unchecked.
inline constexpr std::array<std::string_view, 30> kAgentEnglish = {
    "Hi! Yes, it's in stock, you can order directly 😊",
    "Your order will ship within 48 hours",
    "Could you share your order number so I can check?",
    "I've marked your order as urgent",
    "The photos are of the real product, the color is accurate",
    "We have a discount running now, it applies at checkout",
    "Size M should fit you perfectly",
    "Thanks for your support! Message us anytime",
    "So sorry for the trouble",
    "Sure, please send the billing name and tax id",
    "You can request a return from the order page",
    "Refunds arrive within 1-3 business days",
    "It's gentle and fine for sensitive skin",
    "The gift ships in the same package",
    "Your address has been updated",
    "I've contacted the carrier, please bear with us",
    "We're the official brand store, 100% authentic",
    "One moment, I'll record a video for you",
    "Got it, noted!",
    "Hi, how can I help you today?",
    "I've arranged a replacement shipment for you",
    "Here's a coupon for your next order 🎁",
    "It lasts about two years with normal use",
    "The order was cancelled because payment timed out",
    "We only sell online for now",
    "The larger size is restocking next week",
    "Yes, it meets airline rules",
    "Sorry about that, we'll exchange it right away",
    "Buy two or more and get 10% off",
    "Feel free to DM us anytime!"};

}  // namespace devbackend::words

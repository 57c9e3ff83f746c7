// The composer's pure rules: layouts by width, the reply preview's texts, the popup extents
// (the emoji picker in small windows included), the recent emoji, the picker's vocabulary
// and grid, insertion at the caret, and the wording shared by the sending surfaces.
#include <QTest>

#include "features/chat/composer/composer_rules.h"
#include "features/chat/composer/outgoing_translation.h"
#include "test_language.h"

// Checks the composer's plain functions with tables of inputs and expected results, without a
// window, a workspace or a backend. Most rows sit on either side of a limit or feed blank, missing
// or out-of-range values, so a changed limit shows up as one named row. Texts are compared in
// Chinese, the language these tests start from, and in English, which is switched on by a guard
// object or for a single call. The later groups cover the wording for providers, failed sends and
// failed translations, where the raw error is also classified to tell whether it can be appealed.
class ComposerRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutByWidth_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("sendButton");
    QTest::addColumn<int>("maxLines");
    // The limits are 460 and 740, and each belongs to the wider layout. The 459.9 row shows that a
    // width is not rounded before it is compared.
    QTest::newRow("459 stacked") << 459.0 << "stacked" << 44 << 4;
    QTest::newRow("459.9 stacked") << 459.9 << "stacked" << 44 << 4;
    QTest::newRow("460 compact") << 460.0 << "compact" << 46 << 4;
    QTest::newRow("739 compact") << 739.0 << "compact" << 46 << 4;
    QTest::newRow("740 regular") << 740.0 << "regular" << 48 << 5;
    QTest::newRow("zero stacked") << 0.0 << "stacked" << 44 << 4;
  }
  void layoutByWidth() {
    QFETCH(int, maxLines);
    QFETCH(int, sendButton);
    QFETCH(QString, layout);
    QFETCH(double, width);
    const composer::LayoutSpec s = composer::layoutFor(width);
    QCOMPARE(composer::layoutName(s.layout), layout);
    QCOMPARE(s.sendButtonSize, sendButton);
    QCOMPARE(s.maxLines, maxLines);
    // The two flags must follow from the layout: stacked is true for the narrowest one alone,
    // dense for both layouts below regular. At 739 the layout is dense but not stacked, at 740
    // neither.
    QCOMPARE(s.stacked, s.layout == composer::Layout::stacked);
    QCOMPARE(s.dense, s.layout != composer::Layout::regular);
    QVERIFY(s.fieldMinHeight < s.fieldMaxHeight);
  }

  void replyPreview_data() {
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    // For an own message the sender's name is ignored, so Ann does not appear in the title.
    QTest::newRow("own picture") << true << "Ann" << int(MessageType::image) << "" << false << "回复 我" << "[图片]";
    QTest::newRow("own picture en") << true << "Ann" << int(MessageType::image) << "  " << true << "Replying to you"
                                    << "[Image]";
    // Name and content are both trimmed before they are shown. A name that is blank after that
    // gives the general word for the other side, as the next row has it.
    QTest::newRow("peer text trimmed") << false << "  Ann " << int(MessageType::text) << "  hi there " << true
                                       << "Replying to Ann" << "hi there";
    QTest::newRow("nameless peer") << false << " " << int(MessageType::text) << "hey" << false << "回复 对方" << "hey";
    // An embedded data address can turn up in a message typed as text. Showing it would fill the
    // preview with encoded bytes, so a general label takes its place.
    QTest::newRow("data address text") << false << "Bo" << int(MessageType::text) << "data:image/png;base64,xx"
                                       << true << "Replying to Bo" << "[Message]";
    QTest::newRow("shared video") << false << "Bo" << int(MessageType::shareVideo) << "" << false << "回复 Bo"
                                  << "[视频]";
    QTest::newRow("voice") << false << "Bo" << int(MessageType::audio) << "" << true << "Replying to Bo" << "[Voice]";
    QTest::newRow("sticker") << false << "Bo" << int(MessageType::sticker) << "" << false << "回复 Bo" << "[表情]";
  }
  void replyPreview() {
    QFETCH(QString, summary);
    QFETCH(QString, content);
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, sender);
    QFETCH(bool, isMe);
    QFETCH(bool, english);
    // The language has to be set before the title and the summary are built, since both are worded
    // at the moment of the call.
    const UiLanguage language(english);
    QCOMPARE(composer::replyTitle(isMe, sender), title);
    QCOMPARE(composer::replySummary(MessageType(type), content),
             summary);
  }

  void popupExtent_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("compact");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("expected");
    QTest::newRow("negative is zero") << -40.0 << 220.0 << 336.0 << 272.0 << 0.0;
    // Up to the compact limit the popup takes whatever there is: 200 is below 220 and stays 200.
    // Above that limit the two bounds apply, so 230 becomes 272 and 1264 becomes 336.
    QTest::newRow("compact takes all") << 200.0 << 220.0 << 336.0 << 272.0 << 200.0;
    QTest::newRow("raised to the lower bound") << 230.0 << 220.0 << 336.0 << 272.0 << 272.0;
    QTest::newRow("limited to the upper bound") << 1264.0 << 220.0 << 336.0 << 272.0 << 336.0;
    // A lower bound above the upper one: the upper bound, never more.
    QTest::newRow("lower above upper") << 400.0 << 164.0 << 180.0 << 216.0 << 180.0;
    // A NaN fails ordinary comparisons and could pass through a clamp unchanged, so it needs a
    // result of its own.
    QTest::newRow("nan is zero") << qQNaN() << 164.0 << 312.0 << 216.0 << 0.0;
  }
  void popupExtent() {
    QFETCH(double, expected);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, compact);
    QFETCH(double, available);
    // The upper bound is passed before the lower one. All four are doubles, so swapping them would
    // still compile.
    QCOMPARE(composer::popupExtent(available, compact, upper,
                                   lower),
             expected);
  }

  void emojiPicker_data() {
    // The expected widths are the window's width less 16, limited to 336: 300 gives 284, 200 gives
    // 184, and 1280 gives the full 336.
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<double>("buttonTop");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("above");
    // 600 px free above the button (top inset 0): 0.3 × 900 = 270 preferred.
    QTest::newRow("1280 x 900") << QSizeF(1280, 900) << 608.0 << 336.0 << 270.0 << true;
    QTest::newRow("button near the top opens below") << QSizeF(1280, 900) << 40.0 << 336.0 << 270.0 << false;
    // A negative top means that the button's place is not known yet; the picker then opens above,
    // as it does in the ordinary case.
    QTest::newRow("unmeasured button opens above") << QSizeF(1280, 900) << -1.0 << 336.0 << 270.0 << true;
    // 0.3 × 600 = 180 ≤ 184: the preferred height is 180, below the usual 216 minimum.
    QTest::newRow("small window keeps the preferred height") << QSizeF(500, 600) << 500.0 << 336.0 << 180.0 << true;
    // Little room on either side: never more than the space.
    QTest::newRow("tight space") << QSizeF(300, 420) << 200.0 << 284.0 << 126.0 << true;
    // A share of 0.3 would be just 48 px in this window. The picker gets 84 instead, which still
    // fits in the 100 px above the button.
    QTest::newRow("tiny window") << QSizeF(200, 160) << 100.0 << 184.0 << 84.0 << true;
  }
  void emojiPicker() {
    QFETCH(bool, above);
    QFETCH(double, height);
    QFETCH(double, width);
    QFETCH(double, buttonTop);
    QFETCH(QSizeF, window);
    const composer::EmojiPickerPlacement p = composer::emojiPickerPlacement(window, 0, 0, buttonTop, 40);
    QCOMPARE(p.width, width);
    QCOMPARE(p.height, height);
    QCOMPARE(p.above, above);
  }

  void panelWidths_data() {
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("shortcuts");
    QTest::addColumn<double>("voice");
    // Both panels have a smallest width that holds even in a window narrower than the panel: 256
    // and 260 in a window of 250. The voice panel has reached 300 by a window of 600 and stays
    // there, while the shortcuts panel is still growing between 1000 and 1200.
    QTest::newRow("250") << 250.0 << 256.0 << 260.0;
    QTest::newRow("600") << 600.0 << 256.0 << 300.0;
    QTest::newRow("1000") << 1000.0 << 340.0 << 300.0;
    QTest::newRow("1200") << 1200.0 << 364.0 << 300.0;
  }
  void panelWidths() {
    QFETCH(double, voice);
    QFETCH(double, shortcuts);
    QFETCH(double, window);
    QCOMPARE(composer::shortcutPanelWidth(window), shortcuts);
    QCOMPARE(composer::voicePanelWidth(window), voice);
  }

  void recentEmojiKeepsTheNewest24WithoutRepeats() {
    QStringList recent;
    const QStringList all = composer::emojiSections().first().emojis;
    // Each emoji goes to the front. After the entries 0 to 29 the list holds 29 down to 6, which
    // is 24, and 0 to 5 have dropped off the end. The first section must have at least 30
    // different emoji for this.
    for (int i = 0; i < 30; ++i) recent = composer::withRecentEmoji(recent, all.at(i));
    QCOMPARE(recent.size(), 24);
    QCOMPARE(recent.first(), all.at(29));
    QCOMPARE(recent.last(), all.at(6));
    // Entry 10 is already in the list. Using it again moves it to the front, so the size stays 24
    // and nothing else is pushed out.
    recent = composer::withRecentEmoji(recent, all.at(10));
    QCOMPARE(recent.size(), 24);
    QCOMPARE(recent.first(), all.at(10));
    QCOMPARE(recent.count(all.at(10)), 1);
  }

  void emojiSections() {
    const QList<composer::EmojiSection> &s = composer::emojiSections();
    QCOMPARE(s.size(), 4);
    // The sizes are fixed on purpose: an emoji lost or added by mistake in one of the lists shows
    // here.
    QCOMPARE(s.at(0).emojis.size(), 36);
    QCOMPARE(s.at(1).emojis.size(), 33);
    QCOMPARE(s.at(2).emojis.size(), 28);
    QCOMPARE(s.at(3).emojis.size(), 32);
    // Emoji with a presentation selector keep it; every list is free of repeats.
    QVERIFY(s.at(0).emojis.contains(QString::fromUtf8("\u2764\uFE0F")));
    QVERIFY(s.at(3).emojis.contains(QString::fromUtf8("\U0001F3F7\uFE0F")));
    // A set drops repeats, so equal sizes mean that no emoji is listed twice within its section.
    for (const composer::EmojiSection &section : s)
      QCOMPARE(QSet<QString>(section.emojis.begin(), section.emojis.end()).size(), section.emojis.size());

    // The titles are worded while the list is built, so the call has to run inside the language
    // switch.
    QVariantList shown = inUiLanguage(true, [] { return composer::emojiSectionsFor({}); });
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(2).toMap().value("title").toString(), QStringLiteral("Gestures"));
    // One recent emoji puts a section in front of the four others. The one that was at index 2
    // without it is now at index 3.
    shown = composer::emojiSectionsFor({QStringLiteral("😀")});
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown.first().toMap().value("title").toString(), QStringLiteral("最近"));
    QCOMPARE(shown.at(3).toMap().value("title").toString(), QStringLiteral("互动"));
    // Opens on "common" even with recent emoji; "recent" without any falls back to it.
    QCOMPARE(composer::resolveEmojiSection(QStringLiteral("common"), {QStringLiteral("😀")}), QStringLiteral("common"));
    QCOMPARE(composer::resolveEmojiSection(QStringLiteral("recent"), {}), QStringLiteral("common"));
    QCOMPARE(composer::resolveEmojiSection(QStringLiteral("recent"), {QStringLiteral("😀")}), QStringLiteral("recent"));
    // An id that no section has, such as one remembered from elsewhere, also opens the common
    // section.
    QCOMPARE(composer::resolveEmojiSection(QStringLiteral("gone"), {}), QStringLiteral("common"));
  }

  void emojiColumns_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    // Columns are added at 176, 214, 252 and 294. The last step is 42 px where the ones before are
    // 38, so a single division cannot reproduce the table: steps of 38 would give the eighth
    // column at 290, but 293.9 still has seven.
    QTest::newRow("175.9") << 175.9 << 4;
    QTest::newRow("176") << 176.0 << 5;
    QTest::newRow("213.9") << 213.9 << 5;
    QTest::newRow("214") << 214.0 << 6;
    QTest::newRow("252") << 252.0 << 7;
    QTest::newRow("293.9") << 293.9 << 7;
    QTest::newRow("294") << 294.0 << 8;
  }
  void emojiColumns() {
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(composer::emojiColumns(width), columns);
  }

  void insertAt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caret");
    QTest::newRow("line break inside a word") << "hello" << 2 << 2 << "\n" << "he\nllo" << 3;
    // The selection from 5 to 11 is replaced, and the caret lands just after the inserted text: 5
    // + 1 = 6.
    QTest::newRow("line break over a selection") << "hello world" << 5 << 11 << "\n" << "hello\n" << 6;
    // Positions count UTF-16 units. The emoji takes two, so the caret goes from 1 to 3; counting
    // it as one would leave the caret in the middle of the pair.
    QTest::newRow("two-unit emoji over a selection") << "abcdef" << 1 << 4 << "😀" << "a😀ef" << 3;
    // A field without a usable caret reports no valid position, and the text is then added at the
    // end so that nothing typed is lost. A start beyond the end is handled alike.
    QTest::newRow("invalid position appends") << "abc" << -1 << -1 << "!" << "abc!" << 4;
    QTest::newRow("start beyond the text") << "abc" << 9 << 12 << "!" << "abc!" << 4;
    // An end before the start counts as no selection: the insertion is made at 3 and nothing is
    // removed.
    QTest::newRow("end before start") << "abcd" << 3 << 1 << "-" << "abc-d" << 4;
  }
  void insertAt() {
    QFETCH(int, caret);
    QFETCH(QString, result);
    QFETCH(QString, insert);
    QFETCH(int, end);
    QFETCH(int, start);
    QFETCH(QString, text);
    const composer::Insertion i = composer::insertAt(text, start, end,
                                                     insert);
    QCOMPARE(i.text, result);
    QCOMPARE(i.caret, caret);
  }

  void providerLabels_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<bool>("fallback");
    // Tags are compared without outer blanks and regardless of case. The two fallback labels
    // differ in their Chinese wording but follow one pattern in English.
    QTest::newRow("ai-fallback") << " AI-Fallback " << "AI（已兜底）" << "AI (fallback)" << true;
    QTest::newRow("ai") << "ai" << "AI" << "AI" << false;
    QTest::newRow("google-fallback") << "google-fallback" << "Google（兜底）" << "Google (fallback)" << true;
    QTest::newRow("google") << "Google" << "Google" << "Google" << false;
    QTest::newRow("baidu") << "baidu" << "百度" << "Baidu" << false;
    QTest::newRow("youdao") << "youdao" << "有道" << "Youdao" << false;
    QTest::newRow("deepl") << "DEEPL" << "DeepL" << "DeepL" << false;
    // A tag that is not known is shown as it came, so a new provider still has a readable label.
    QTest::newRow("unknown kept") << "Papago" << "Papago" << "Papago" << false;
  }
  void providerLabels() {
    QFETCH(bool, fallback);
    QFETCH(QString, en);
    QFETCH(QString, zh);
    QFETCH(QString, tag);
    QCOMPARE(outgoing::providerLabel(tag), zh);
    QCOMPARE(inUiLanguage(true, [&] { return outgoing::providerLabel(tag); }), en);
    // The raw tag is given here too, so this check must do its own trimming and case folding.
    QCOMPARE(outgoing::isFallbackProvider(tag), fallback);
  }

  void chineseDetection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chinese");
    // One ideograph among other letters is enough.
    QTest::newRow("ideograph") << "hello 你好" << true;
    // The range runs from U+4E00 to U+9FFF with both ends included. Kana and fullwidth punctuation
    // lie outside it, so text made only of them does not count as Chinese.
    QTest::newRow("first of the block") << QString(QChar(0x4E00)) << true;
    QTest::newRow("last of the block") << QString(QChar(0x9FFF)) << true;
    QTest::newRow("latin") << "hello" << false;
    QTest::newRow("kana only") << "こんにちは" << false;
    QTest::newRow("fullwidth punctuation") << "，。！" << false;
  }
  void chineseDetection() {
    QFETCH(QString, text);
    QFETCH(bool, chinese);
    QCOMPARE(outgoing::containsChinese(text), chinese);
  }

  void sendFailureTexts_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("appealable");
    // The technical prefix is removed and the code already in the text is left alone. With a code
    // in the failure instead, as in the next row, it is put in front in the same brackets.
    QTest::newRow("bracketed code kept once")
        << "Exception: [10021] This account can't send or receive messages" << 0 << true
        << "[10021] This account can't send or receive messages" << true;
    QTest::newRow("code from the failure") << "内容触发社区准则" << 4001 << false << "[4001] 内容触发社区准则" << true;
    // The number in the braces does not matter, as 12 and 3 both become the word for appeal in the
    // current language. The word alone does not make the failure appealable.
    QTest::newRow("placeholder reads as appeal") << "请点击{{12}}处理" << 0 << false << "请点击申诉处理" << false;
    QTest::newRow("placeholder english") << "Tap {{3}} to continue" << 0 << true << "Tap Appeal to continue" << false;
    // Once the prefix is removed nothing is left, so a general sentence is shown instead of an
    // empty message. Blanks alone have the same result.
    QTest::newRow("empty") << "Exception: " << 0 << true << "Please try again later." << false;
    QTest::newRow("empty zh") << "   " << 0 << false << "请稍后重试" << false;
    QTest::newRow("sensitive content") << "Message contains sensitive words" << 0 << true
                                       << "Message contains sensitive words" << true;
    QTest::newRow("plain network failure") << "网络连接失败" << 0 << false << "网络连接失败" << false;
  }
  void sendFailureTexts() {
    QFETCH(bool, appealable);
    QFETCH(QString, shown);
    QFETCH(bool, english);
    QFETCH(int, code);
    QFETCH(QString, error);
    const UiLanguage language(english);
    QCOMPARE(outgoing::sendFailureText(error, code), shown);
    // The classification reads the raw error, not the text made for display, and a match of either
    // kind allows an appeal.
    QCOMPARE(outgoing::isContentRiskText(error) || outgoing::isAccountBanText(error), appealable);
  }

  void banIsNotContentRisk() {
    // The text names both a ban and the community guidelines, so it could match either kind. The
    // ban has to win, and the two checks must not both be true.
    const QString ban = QStringLiteral("Account is banned after multiple community guidelines violations");
    QVERIFY(outgoing::isAccountBanText(ban));
    QVERIFY(!outgoing::isContentRiskText(ban));
    // This text has the typographic apostrophe U+2019, while the table above has the plain one.
    // Both spellings must be recognised.
    QVERIFY(outgoing::isAccountBanText(QString::fromUtf8("You can\u2019t send or receive messages")));
    QVERIFY(outgoing::isContentRiskText(QStringLiteral("触发风控")));
  }

  void translationFailureTexts() {
    // Has to come before the guard below, while the language is still Chinese.
    QCOMPARE(outgoing::translationErrorText(QString()), QStringLiteral("网络或翻译服务暂时不可用"));
    const UiLanguage english(true);
    // A reason that was given is trimmed and shown in its own language; only the sentence for a
    // missing reason is translated.
    QCOMPARE(outgoing::translationErrorText(QStringLiteral("  超时 ")), QStringLiteral("超时"));
    QCOMPARE(outgoing::translationErrorText(QString()),
             QStringLiteral("The network or translation service is temporarily unavailable"));
    // Two markers stand one after the other, so removing just the first would still leave one in
    // front of the reason.
    QCOMPARE(outgoing::readableTranslationReason(QStringLiteral("TranslationException: Exception: 百度翻译失败 ")),
             QStringLiteral("百度翻译失败"));
  }
};

// The guiless main creates no GUI application, so these tests run without a display. Code that
// needs a window or a font does not belong in this class.
QTEST_GUILESS_MAIN(ComposerRulesTest)
#include "tst_composer_rules.moc"

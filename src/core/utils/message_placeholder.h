#pragma once

#include <QString>

namespace message_placeholder {

// A message without text is stored with a Chinese placeholder as its content ("[图片]",
// "[表情]", "[视频]", "[语音]", "[非文本消息]"), whatever the language, so that rules that
// compare contents keep working. Shown, it is said in the UI language; any other content is
// returned as it is.
QString shown(const QString &content);

}  // namespace message_placeholder

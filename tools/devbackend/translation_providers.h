#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "devbackend/reply.h"
#include "devbackend/request.h"

namespace devbackend {

class Server;

// The credentials the stand-in providers accept. Never built in: the test that installs
// the stand-ins chooses them.
struct TranslationProviderCredentials {
  QString baiduAppId;
  QString baiduSecretKey;
  QString youdaoAppKey;
  QString youdaoAppSecret;
  QString deeplApiKey;
};

// Local stand-ins of the outside translation providers, installed on a Server (which
// then plays the providers' hosts):
//
//   GET  /translate_a/single   Google's free endpoint: client=gtx, sl, tl, dt=t, q
//   POST /api/trans/vip/translate   Baidu: form q, from, to, appid, salt, sign (MD5)
//   POST /api                  Youdao v3: form q, from, to, appKey, salt, sign (SHA-256),
//                              signType=v3, curtime
//   POST /v2/translate         DeepL: Authorization "DeepL-Auth-Key <key>", JSON text[],
//                              source_lang (optional), target_lang
//
// Each checks its method, fields, headers and signature the way the real service does and
// answers a refused request with that service's own error form (Baidu 54000/52003/54001,
// Youdao 101/108/202, DeepL 403/400, Google 400); every refusal is also noted in
// rejections(). An accepted request is answered with the text marked with its target,
// "[<target code>] <text>" (each line of a Google request a segment of its own), and a
// detected source language when the source was "auto". Tests replace the answer of an
// accepted request through `answer` (a delay, a status, another body), or any answer with
// Server::script() on the same path.
class TranslationProviders {
 public:
  TranslationProviders(Server &server, TranslationProviderCredentials credentials);

  // Called for an accepted request with the provider ("google", "baidu", "youdao", "deepl")
  // and the text to translate; a reply given here is sent instead of the normal answer.
  std::function<std::optional<Reply>(const QString &provider, const Request &request, const QString &text)> answer;

  // Why requests were refused, in order ("baidu: sign mismatch", ...).
  const QStringList &rejections() const { return _rejections; }
  void clearRejections() { _rejections.clear(); }

  // The decoded fields of a form body ("+" is a space), in order.
  static QList<QPair<QString, QString>> formFields(const QByteArray &body);
  static QString formValue(const QList<QPair<QString, QString>> &fields, const QString &key);

 private:
  Reply google(const Request &request);
  Reply baidu(const Request &request);
  Reply youdao(const Request &request);
  Reply deepl(const Request &request);
  void reject(const QString &provider, const QString &why);
  // A 405 (and a rejection) unless the request uses `method`.
  std::optional<Reply> refuseMethod(const QString &provider, const Request &request, const char *method);
  std::optional<Reply> scripted(const QString &provider, const Request &request, const QString &text) const;

  TranslationProviderCredentials _credentials;
  QStringList _rejections;
};

}  // namespace devbackend

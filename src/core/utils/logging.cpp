/*
 * Defines the logging categories, one per area of the program; the quoted name is what Qt's filter
 * rules match to switch its messages on or off.
 */
#include "core/utils/logging.h"

Q_LOGGING_CATEGORY(lcApp, "ravovod.app")
Q_LOGGING_CATEGORY(lcPrefs, "ravovod.prefs")
Q_LOGGING_CATEGORY(lcApi, "ravovod.api")
Q_LOGGING_CATEGORY(lcWs, "ravovod.ws")
Q_LOGGING_CATEGORY(lcDmLine, "ravovod.dmline")
Q_LOGGING_CATEGORY(lcAuth, "ravovod.auth")
Q_LOGGING_CATEGORY(lcAccounts, "ravovod.accounts")
Q_LOGGING_CATEGORY(lcMessages, "ravovod.messages")
Q_LOGGING_CATEGORY(lcUi, "ravovod.ui")
Q_LOGGING_CATEGORY(lcWindow, "ravovod.window")
Q_LOGGING_CATEGORY(lcProxy, "ravovod.proxy")

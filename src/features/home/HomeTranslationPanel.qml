import QtQuick
import Ravovod

// The right column's translation settings for the conversation open; loaded by its address
// when first due (see RightPanel's panel types).
TranslationSettingsPanel {
    required property HomeScreenState homeState
    conversation: homeState.translationConversation
    conversationIds: homeState.translationConversationIds
}

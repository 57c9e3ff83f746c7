pragma ComponentBehavior: Bound

import QtQuick

// A notice panel's list of cards. A panel made ahead (standby) gives its list no height until
// its first screenful of cards is made, and a cache buffer of that screenful: a list makes the
// cards inside its height at once in its layout, and those of its cache buffer one by one
// through the window's incubation controller. So the spare's cards are made over idle frames,
// not in one; then the list takes its height (the cards, made hidden in the buffer, show)
// while the spare still waits, and the opening finds the list as a shown panel's.
ListView {
    id: list

    // The panel is made ahead and hidden.
    required property bool standby
    // The height the list has once its first screenful is made (or at once, when shown).
    required property real fullHeight
    // Whether that screenful is made: false only while a panel made ahead makes it.
    property bool cardsMade: !standby

    // A card was made: looked at once the list has placed it.
    function cardMade() {
        if (!list.cardsMade)
            Qt.callLater(list.checkCardsMade); // qmllint disable type
    }
    function checkCardsMade() {
        if (cardsMade)
            return;
        let bottom = 0;
        let made = 0;
        const cards = list.contentItem.children;
        for (let i = 0; i < cards.length; ++i) {
            const card = cards[i];
            if (!card.visible || card.height <= 0)
                continue;
            ++made;
            bottom = Math.max(bottom, card.y + card.height);
        }
        if (made > 0 && (bottom >= list.fullHeight - list.topMargin || made >= list.count))
            cardsMade = true;
    }
    // The cards' bounds, followed while the first screenful is made: a card changes them when
    // the list places it, which may come after the last card's completion (and a card reused
    // from the list's pool completes no more).
    readonly property rect placedCards: cardsMade ? Qt.rect(0, 0, 0, 0) : contentItem.childrenRect
    onPlacedCardsChanged: cardMade()

    // No current card: a list with one keeps an item of its own where that card is and, as
    // notices arrive above it, moves that item after it frame by frame (at 400 px a second),
    // drawing frames for a panel that may not even be shown. Selection is the card's own look.
    currentIndex: -1
    highlightFollowsCurrentItem: false
    // A model given later makes its first row current again.
    onModelChanged: currentIndex = -1

    height: cardsMade || !standby ? fullHeight : 0
    // 320: the list's own default.
    cacheBuffer: cardsMade || !standby ? 320 : Math.max(320, fullHeight)
}

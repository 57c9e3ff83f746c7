pragma ComponentBehavior: Bound
import QtQuick

// One object of `component`, made the first time it is asked for and kept for every time
// after: a dialog most sessions never open would otherwise hold its objects for the life of
// the window, and every collection of the script engine walks them.
//   MadeOnFirstUse { id: editor; owner: pane; component: Component { SomeDialog {} } }
//   (editor.get() as SomeDialog).open()
QtObject {
    id: holder

    property Component component: null
    // The made object's parent object (a popup still shows where its own `parent` says).
    property QtObject owner: null

    property QtObject _made: null

    function get(): QtObject {
        if (!holder._made && holder.component) holder._made = holder.component.createObject(holder.owner);
        return holder._made;
    }
}

#!/usr/bin/env python3
"""scripts/check_qml_bindings.py: the statements it takes for bare reads, and the compiled
value lookups on object types it finds in a build folder."""
import pathlib, sys, tempfile, unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / 'scripts'))
import check_qml_bindings  # noqa: E402

# (QML text, the statements reported as (line, text))
CASES = [
    # a block binding that reads values only to depend on them
    ('x: { ctl.barValue; ctl.isDismissing; return ctl.stepState(index); }',
     [(1, 'ctl.barValue'), (1, 'ctl.isDismissing')]),
    ('p: {\n    provider.revision;\n    return provider.status(id);\n}', [(2, 'provider.revision')]),
    ('p: {\n    Qt.uiLanguage\n    return f()\n}', [(2, 'Qt.uiLanguage')]),
    ('p: {\n    a ? a.b : "";\n    return f();\n}', [(2, 'a ? a.b : ""')]),
    ('function f() {\n    void headerFonts.advanceWidth;\n}', [(2, 'void headerFonts.advanceWidth')]),
    # statements that do something, and what only looks like a read
    ('x: { const v = a.b; return v; }', []),
    ('x: { a.b = 3; a.c++; a.d += 1; }', []),
    ('x: { f(a.b); return; }', []),
    ('function f() {\n    for (let i = 0; i < list.length; ++i) g(i);\n}', []),
    ('width: parent.width\nheight: cond\n    ? 10\n    : 20', []),
    ('text: a\n    && b', []),
    ('model: [\n    a.b,\n    c\n]', []),
    ('conversation: ok ? { id: a.id, name: a.name } : null', []),
    ('Rectangle\n{\n}', []),
    ('// a.b;\n/* c.d; */\nx: "e.f;"', []),
    ('x: { if (a) return; }', []),
    ('onClicked: { root.close(); }', []),
    ('model: {\n    const chips = [\n        { label: "a" },\n        { label: "b" }\n    ];\n    return chips;\n}', []),
]

GENERATED = '''// const settings = root ? root.settingsProvider : null;
// generate_GetLookup
{
QObject * retrieved;
while (!aotContext->getValueLookup(16, &r2_3, &retrieved)) {
aotContext->initGetValueLookup(16, []() { static const auto t = QMetaType::fromName("ZirAdaDAVov*"); return t; }().metaObject(), []() { static const auto t = QMetaType::fromName("SettingsProvider*"); return t; }());
}
// r.width
aotContext->initGetValueLookup(3, []() { static const auto t = QMetaType::fromName("QQmlRectFValueType"); return t; }().metaObject(), QMetaType::fromType<double>());
'''


class BareReads(unittest.TestCase):
    def test_cases(self):
        for text, expected in CASES:
            with self.subTest(text=text):
                self.assertEqual(check_qml_bindings.bare_reads(text), expected)


class CompiledLookups(unittest.TestCase):
    def test_value_lookup_on_an_object_type_is_found_with_its_statement(self):
        with tempfile.TemporaryDirectory() as d:
            folder = pathlib.Path(d) / 'src/.rcc/qmlcache/app_widgets'
            folder.mkdir(parents=True)
            (folder / 'Bar_qml.cpp').write_text(GENERATED)
            found = check_qml_bindings.compiled_findings(d)
            self.assertEqual([(f[1], f[2], f[3]) for f in found],
                             [(6, 'ZirAdaDAVov*', 'const settings = root ? root.settingsProvider : null;')])

    def test_a_build_without_compiled_qml_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(check_qml_bindings.main(['--build', d, d]), 1)


if __name__ == '__main__':
    unittest.main()

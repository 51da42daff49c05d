#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<target>/: a handful of small inputs per target, each of a
kind the reader must handle. Run again after changing it; the files are committed.
Needs Python 3, msgfmt (gettext) and plistutil (libplist-utils)."""

import gzip
import pathlib
import struct
import subprocess
import tempfile
import zlib

HERE = pathlib.Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
SAMPLES = HERE.parent / "preview" / "samples"


def seeds(target, files):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for name, data in files.items():
        (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def raw_deflate(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY):
    packer = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
    return packer.compress(data) + packer.flush()


def gzip_member(data, flags=0, extra=b"", name=b"", comment=b"", header_crc=None):
    header = bytes([0x1F, 0x8B, 8, flags]) + b"\0\0\0\0\0\x03"
    if flags & 0x04:
        header += struct.pack("<H", len(extra)) + extra
    if flags & 0x08:
        header += name + b"\0"
    if flags & 0x10:
        header += comment + b"\0"
    if flags & 0x02:
        crc = zlib.crc32(header) & 0xFFFF if header_crc is None else header_crc
        header += struct.pack("<H", crc)
    return header + raw_deflate(data) + struct.pack("<II", zlib.crc32(data), len(data) & 0xFFFFFFFF)


TEXT = b"diskmeter walked 1432 folders\n" * 4

seeds("ungzip", {
    "plain.gz": gzip_member(TEXT),
    "empty.gz": gzip_member(b""),
    "all-fields.gz": gzip_member(TEXT, flags=0x1E, extra=b"QV\x02\x00ok", name=b"report.xml", comment=b"note"),
    "wrong-header-crc.gz": gzip_member(TEXT, flags=0x02, header_crc=0xBEEF),
    "two-members.gz": gzip_member(b"first\n") + gzip_member(b"second\n"),
    "cut-short.gz": gzip_member(TEXT)[:-5],
})

seeds("unzip", {
    "empty-final-block": raw_deflate(b""),
    "stored": raw_deflate(TEXT, level=0),
    "fixed-huffman": raw_deflate(TEXT, strategy=zlib.Z_FIXED),
    "dynamic-huffman": raw_deflate(bytes(range(256)) * 3 + TEXT, level=9),
    "run-lengths": raw_deflate(b"a" * 3000, strategy=zlib.Z_RLE),
    # A third byte of 0xFF also packs a short input repeated past one 1 MiB window.
    "several-windows": b"\x09\x00\xffdiskmeter walked 1432 folders\n",
})

# Reports: the shipped samples, and small ones that try every way a report could reach a file or
# the network. The canaries are the files fuzz_report writes into its working directory.
NS = ('xmlns:gd="urn:qv:diagnostics:report:1" xmlns:clearspace="urn:qv:diagnostics:clearspace:1" '
      'xmlns:dc="http://purl.org/dc/elements/1.1/"')


def report(doctype="", title="Seed", before="", body=""):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n{before}{doctype}\n<gd:report {NS} gd:version="1">'
            f"<gd:metadata><dc:title>{title}</dc:title></gd:metadata>{body}"
            '<gd:problems><gd:problem id="p1" severity="warning" action="clean-caches">'
            "<gd:summary>Caches</gd:summary><gd:detail>2 GB</gd:detail><gd:advice>Clean</gd:advice>"
            "</gd:problem></gd:problems></gd:report>\n").encode()


reports = {f"sample-{p.stem.split('.')[0]}.gz": p.read_bytes() for p in sorted(SAMPLES.glob("*.xml.gz"))}
hostile = {
    "entity-relative": report('<!DOCTYPE gd:report [<!ENTITY leak SYSTEM "canary.txt">]>', "&leak;"),
    "entity-file-url": report('<!DOCTYPE gd:report [<!ENTITY leak SYSTEM "file:///proc/self/cwd/canary.xml">]>',
                              "&leak;"),
    "external-dtd": report('<!DOCTYPE gd:report SYSTEM "/proc/self/cwd/canary.dtd">', "&leak;"),
    "parameter-entity": report('<!DOCTYPE gd:report [<!ENTITY % ext SYSTEM "canary.dtd"> %ext;]>', "&leak;"),
    "xinclude": report(body='<xi:include xmlns:xi="http://www.w3.org/2001/XInclude" href="canary.txt" '
                            'parse="text"/>'),
    "stylesheet-pi": report(before='<?xml-stylesheet type="text/xsl" href="canary.xsl"?>\n'),
    "network-entity": report('<!DOCTYPE gd:report [<!ENTITY net SYSTEM "http://127.0.0.1:9/report.dtd">]>', "&net;"),
    "internal-entities": report('<!DOCTYPE gd:report [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>',
                                "&b;&b;&b;"),
}
reports.update({f"{name}.xml.gz": gzip.compress(data, mtime=0) for name, data in hostile.items()})
seeds("report", reports)

XML_PLISTS = {
    "all-kinds.plist": """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>name</key><string>Caf&#xE9; &amp; <![CDATA[<bar>]]></string>
<key>count</key><integer>-42</integer><key>hex</key><integer>0x7f</integer>
<key>ratio</key><real>2.5e-3</real><key>on</key><true/><key>off</key><false/>
<key>when</key><date>2026-11-30T18:05:12Z</date>
<key>blob</key><data>AAECAwQF
/w==</data>
<key>list</key><array><string>a</string><array/><dict/></array>
</dict></plist>
""",
    "bare-array.plist": "<plist><array><integer>1</integer><real>nan</real><real>-inf</real></array></plist>",
    "nested.plist": "<plist>" + "<array>" * 40 + "<string>deep</string>" + "</array>" * 40 + "</plist>",
    "colors.plist": """<?xml version="1.0"?><plist version="1.0"><dict><key>Aqua</key><dict>
<key>--text</key><string>#1d1d1f</string></dict><key>DarkAqua</key><dict>
<key>--text</key><string>#f5f5f7</string></dict></dict></plist>""",
}
seeds("plist_xml", XML_PLISTS)

# fuzz_plist_binary puts the "bplist00" signature in front of every input, so the seeds lack it.
binary = {}
with tempfile.TemporaryDirectory() as scratch:
    for name, text in XML_PLISTS.items():
        source = pathlib.Path(scratch) / name
        target = source.with_suffix(".bin")
        source.write_text(text)
        subprocess.run(["plistutil", "-i", str(source), "-o", str(target), "-f", "bin"], check=True)
        data = target.read_bytes()
        assert data.startswith(b"bplist00"), name
        binary[name.replace(".plist", ".bplist-body")] = data[8:]
seeds("plist_binary", binary)

seeds("plist_openstep", {
    "dictionary.strings": '{ name = "Caf\\U00e9\\n"; count = 42; list = (a, "b c", <0fff 10>); '
                          'nested = { empty = (); }; }',
    "pairs.strings": '/* top-level pairs */\n"greeting" = "Hello";\n// comment\nfarewell = "Bye\\t\\"now\\"";\n',
    "octal.strings": '( "\\101\\102", "\\\\", <>, "" )',
    "bare.strings": "just-a-string",
})

seeds("json", {
    "object.json": '{"bind-value":"prefs.name","value":"Caf\\u00e9","n":[1,-2,3.5e10,true,false,null]}',
    "nested.json": "[" * 30 + '{"a":{}}' + "]" * 30,
    "numbers.json": "[0, -0, 9223372036854775807, -9223372036854775808, 18446744073709551615, 1e308, 0.1]",
    "surrogates.json": '"\\ud83d\\ude00 \\u0000 end"',
    "bare.json": "true",
})

seeds("format", {
    "conversions": "Failed to %@. %d items, %5.2f%%, %s, %C, %-8x|%08o|%+i %lu %zu %hhd %p %2$@ %*d %.*s",
    "unknown": "%y %k %q %n %1$ %99$@ %",
    "text": "no conversions at all, just text",
    "bytes": bytes(range(64)),
})


def catalog(po, *options):
    with tempfile.TemporaryDirectory() as scratch:
        source = pathlib.Path(scratch) / "in.po"
        target = pathlib.Path(scratch) / "out.mo"
        source.write_text(po)
        subprocess.run(["msgfmt", *options, "-o", str(target), str(source)], check=True)
        return target.read_bytes()


PO = '''msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\\n"

msgid "Cancel"
msgstr "Abbrechen"

msgid "en"
msgstr "de"

msgid "Failed to %@. "
msgstr "%@ fehlgeschlagen. "

msgctxt "menu"
msgid "Open"
msgstr "Öffnen"

msgid "file"
msgid_plural "files"
msgstr[0] "Datei"
msgstr[1] "Dateien"
'''
seeds("mo_catalog", {
    "little-endian.mo": catalog(PO),
    "big-endian.mo": catalog(PO, "--endianness=big"),
    "header-only.mo": catalog('msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n'),
    "no-hash-table.mo": catalog(PO, "--no-hash"),
})

seeds("control_file", {
    "cancel": "cancel",
    "cancel-newline": "cancel\n",
    "cancelled": "cancelled by the user",
    "other": "stop",
    "bad-utf8": b"cancel\xff",
    "multibyte": "cancel \u00e9\u4e2d\U0001F600",
})

seeds("help_index", {
    "blocks": "Title: A\nDescr: First\na.html\n\nTitle: B &amp; b\nDescr: Second\nsub/b.html#part\n\n",
    "unfinished": "Title: A\nDescr: First\nc d.html",
    "spaces-and-cr": " \tTitle:   A \nDescr: D\r\na.html\r\n\n\nDescr: carried\nTitle: T\nc d.html\n\n",
    "climbing": "Title: A\nDescr: D\n../../etc/passwd\n\nTitle: B\nDescr: D\n/etc/passwd\n\n",
    "not-utf8": b"Title: A\xff\nDescr: D\na.html\n\n",
    "wide-spaces": "\u3000Title: \u00e9t\u00e9\u00a0\nDescr: \u2003x\na.html\n\n",
})

seeds("help_page_text", {
    "page.html": "<html><head><title>T</title><style>p{}</style></head><body><h1>Big</h1><p>Alpha &amp;\n beta"
                 "</p><script>var x = '<p>';</script><pre>  kept\n  lines</pre><table><tr><td>a<td>b</table>"
                 "<p>Gamma<br>Delta &rsquo; &#x263A; &#0; &#xD800;</p></body></html>",
    "charset.html": b"<meta charset=\"iso-8859-1\"><p>caf\xe9</p>",
    "fragment.html": "The scanner&rsquo;s <em>output</em> protocol",
    "broken.html": b"<p><b><i>unclosed <!-- comment <![CDATA[x]]> \xff\xfe <noscript>hidden</noscript>",
})

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AddFeedDialog</name>
    <message>
        <source>Add Feed</source>
        <translation>Feed hinzufügen</translation>
    </message>
    <message>
        <source>Top level</source>
        <translation>Oberste Ebene</translation>
    </message>
    <message>
        <source>Fetching the feed</source>
        <translation>Feed wird abgerufen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>The server is fetching the feed…</source>
        <translation>Der Server ruft den Feed ab …</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Feed</translation>
    </message>
    <message numerus="yes">
        <source>That address is a web page. It names %Ln feeds: choose one and press Add.</source>
        <translation>
            <numerusform>Diese Adresse ist eine Webseite. Sie nennt %Ln Feed: Wählen Sie ihn und drücken Sie „Hinzufügen“.</numerusform>
            <numerusform>Diese Adresse ist eine Webseite. Sie nennt %Ln Feeds: Wählen Sie einen und drücken Sie „Hinzufügen“.</numerusform>
        </translation>
    </message>
    <message>
        <source>A feed&apos;s or a site&apos;s address, for example https://example.org/feed.xml</source>
        <extracomment>Said instead of the example the empty field shows: otherwise Orca reads the example as if it had been typed in.</extracomment>
        <translation>Die Adresse eines Feeds oder einer Website, zum Beispiel https://example.org/feed.xml</translation>
    </message>
    <message>
        <source>%1 (%2) — %3</source>
        <extracomment>A feed a web page names: its title, its kind (RSS or Atom) and its address.</extracomment>
        <translation>%1 (%2) — %3</translation>
    </message>
</context>
<context>
    <name>ArrivalNotice</name>
    <message numerus="yes">
        <source>%n new article(s)</source>
        <translation>
            <numerusform>%n neuer Artikel</numerusform>
            <numerusform>%n neue Artikel</numerusform>
        </translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>In %1</translation>
    </message>
    <message numerus="yes">
        <source>In %1 and %n other feed(s)</source>
        <translation>
            <numerusform>In %1 und %n weiteren Feed</numerusform>
            <numerusform>In %1 und %n weiteren Feeds</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>ArticleView</name>
    <message>
        <source>No Article Selected</source>
        <translation>Kein Artikel ausgewählt</translation>
    </message>
    <message>
        <source>Couldn&apos;t Show This Article</source>
        <translation>Dieser Artikel kann nicht angezeigt werden</translation>
    </message>
    <message>
        <source>Article</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Starred</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>Ungelesen</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Load Remote Images</source>
        <translation>Externe Bilder laden</translation>
    </message>
    <message>
        <source>Load this article&apos;s images, fonts and styles from other sites</source>
        <translation>Bilder, Schriften und Stile dieses Artikels von anderen Websites laden</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>Can&apos;t make the folder %1.</source>
        <translation>Der Ordner %1 lässt sich nicht anlegen.</translation>
    </message>
    <message>
        <source>Lumbra&apos;s path has a line break.</source>
        <translation>Der Pfad von Lumbra enthält einen Zeilenumbruch.</translation>
    </message>
</context>
<context>
    <name>CertificateView</name>
    <message>
        <source>Trust This Certificate</source>
        <translation>Diesem Zertifikat vertrauen</translation>
    </message>
    <message>
        <source>Server certificate</source>
        <translation>Serverzertifikat</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Issued to</source>
        <translation>Ausgestellt für</translation>
    </message>
    <message>
        <source>Issued by</source>
        <translation>Ausgestellt von</translation>
    </message>
    <message>
        <source>Certificate SHA-256</source>
        <translation>SHA-256 des Zertifikats</translation>
    </message>
    <message>
        <source>Public key SHA-256</source>
        <translation>SHA-256 des öffentlichen Schlüssels</translation>
    </message>
    <message>
        <source>Key trusted before</source>
        <translation>Bisher vertrauter Schlüssel</translation>
    </message>
    <message>
        <source>This is not the certificate you trusted for this server. Trust it only if its administrator says it changed.</source>
        <translation>Das ist nicht das Zertifikat, dem Sie für diesen Server vertraut haben. Vertrauen Sie ihm nur, wenn der Administrator des Servers bestätigt, dass es sich geändert hat.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy the certificate&apos;s details</source>
        <translation>Die Angaben des Zertifikats kopieren</translation>
    </message>
    <message>
        <source>Copies every value above, to compare or send to the server&apos;s administrator</source>
        <translation>Kopiert alle Werte oben, zum Vergleichen oder um sie der Administration des Servers zu schicken</translation>
    </message>
    <message>
        <source>Valid from</source>
        <translation>Gültig ab</translation>
    </message>
    <message>
        <source>Valid until</source>
        <translation>Gültig bis</translation>
    </message>
    <message>
        <source>Server Certificate</source>
        <translation>Zertifikat des Servers</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>One line of a certificate&apos;s details as copied: a name, then its value.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: lumbra [--in-panel] [LINK]
A desktop reader for Nextcloud News that saves quotes into an Obsidian vault.

  LINK          a tavo://lumbra/item/&lt;id&gt; link from a note: shows that article
                (in the Lumbra already running, if there is one)
  --in-panel    start in the desktop&apos;s panel, without a window
  -h, --help    show this help and exit
  --version     show the version and exit

Qt&apos;s own options, such as -platform, are accepted too.
Diagnostics: QT_LOGGING_RULES=&quot;lumbra.*=true&quot; lumbra
</source>
        <translation>Aufruf: lumbra [--in-panel] [LINK]
Ein Desktop-Leser für Nextcloud News, der Zitate in einem Obsidian-Vault speichert.

  LINK          ein tavo://lumbra/item/&lt;id&gt;-Link aus einer Notiz: zeigt diesen Artikel
                (im bereits laufenden Lumbra, falls es eines gibt)
  --in-panel    im Panel der Arbeitsumgebung starten, ohne Fenster
  -h, --help    diese Hilfe zeigen und beenden
  --version     die Version zeigen und beenden

Die Optionen von Qt, etwa -platform, werden ebenfalls angenommen.
Diagnose: QT_LOGGING_RULES=&quot;lumbra.*=true&quot; lumbra
</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Resize sources and articles</source>
        <translation>Größe von Quellen und Artikelliste ändern</translation>
    </message>
    <message>
        <source>Resize articles and article</source>
        <translation>Größe von Artikelliste und Artikel ändern</translation>
    </message>
</context>
<context>
    <name>DecodingError</name>
    <message>
        <source>compressed body: %1</source>
        <translation>komprimierter Inhalt: %1</translation>
    </message>
    <message>
        <source>encoded as “%1”, which Lumbra did not ask for</source>
        <translation>als „%1“ kodiert, was Lumbra nicht angefragt hat</translation>
    </message>
    <message>
        <source>nested deeper than %1 levels</source>
        <translation>tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>unbalanced brackets</source>
        <translation>unausgeglichene Klammern</translation>
    </message>
    <message>
        <source>an empty element</source>
        <translation>ein leeres Element</translation>
    </message>
    <message>
        <source>expected an array</source>
        <translation>Liste erwartet</translation>
    </message>
    <message>
        <source>malformed array</source>
        <translation>fehlerhafte Liste</translation>
    </message>
    <message>
        <source>the reply ends inside the list</source>
        <translation>die Antwort endet mitten in der Liste</translation>
    </message>
    <message>
        <source>invalid \u escape in a string</source>
        <translation>ungültiges \u-Escape in einer Zeichenkette</translation>
    </message>
    <message>
        <source>unpaired surrogate in a string</source>
        <translation>ungepaartes Surrogat in einer Zeichenkette</translation>
    </message>
    <message>
        <source>invalid escape in a string</source>
        <translation>ungültiges Escape in einer Zeichenkette</translation>
    </message>
    <message>
        <source>expected a string</source>
        <translation>Zeichenkette erwartet</translation>
    </message>
    <message>
        <source>unterminated string</source>
        <translation>nicht abgeschlossene Zeichenkette</translation>
    </message>
    <message>
        <source>malformed value</source>
        <translation>fehlerhafter Wert</translation>
    </message>
    <message>
        <source>malformed null</source>
        <translation>fehlerhaftes null</translation>
    </message>
    <message>
        <source>expected a 64-bit integer</source>
        <translation>64-Bit-Ganzzahl erwartet</translation>
    </message>
    <message>
        <source>expected true or false</source>
        <translation>true oder false erwartet</translation>
    </message>
    <message>
        <source>malformed number</source>
        <translation>fehlerhafte Zahl</translation>
    </message>
    <message>
        <source>required key is missing</source>
        <translation>erforderlicher Schlüssel fehlt</translation>
    </message>
    <message>
        <source>unexpected content after the end of the document</source>
        <translation>unerwarteter Inhalt nach dem Ende des Dokuments</translation>
    </message>
    <message>
        <source>expected an object</source>
        <translation>Objekt erwartet</translation>
    </message>
    <message>
        <source>malformed object</source>
        <translation>fehlerhaftes Objekt</translation>
    </message>
    <message>
        <source>not JSON</source>
        <translation>kein JSON</translation>
    </message>
    <message>
        <source>not one folder</source>
        <translation>nicht genau ein Ordner</translation>
    </message>
    <message>
        <source>not one feed</source>
        <translation>nicht genau ein Feed</translation>
    </message>
    <message>
        <source>the list is larger than 10 MB</source>
        <translation>die Liste ist größer als 10 MB</translation>
    </message>
    <message>
        <source>the list declares a document type</source>
        <translation>die Liste deklariert einen Dokumenttyp</translation>
    </message>
    <message>
        <source>not an OPML document</source>
        <translation>kein OPML-Dokument</translation>
    </message>
</context>
<context>
    <name>DetailsView</name>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>DialogFolderChooser</name>
    <message>
        <source>Choose your Obsidian vault. Lumbra keeps a note per article in its lumbra folder.</source>
        <translation>Wählen Sie Ihren Obsidian-Vault. Lumbra legt darin im Ordner „lumbra“ eine Notiz pro Artikel an.</translation>
    </message>
    <message>
        <source>Use as Vault</source>
        <translation>Als Vault verwenden</translation>
    </message>
    <message>
        <source>Choose Obsidian Vault</source>
        <translation>Obsidian-Vault wählen</translation>
    </message>
</context>
<context>
    <name>ItemActions</name>
    <message>
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Vorheriger</translation>
    </message>
    <message>
        <source>Next Unread</source>
        <translation>Nächster ungelesener</translation>
    </message>
    <message>
        <source>Unstar</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Als Favorit markieren</translation>
    </message>
    <message>
        <source>Mark as Read</source>
        <translation>Als gelesen markieren</translation>
    </message>
    <message>
        <source>Mark as Unread</source>
        <translation>Als ungelesen markieren</translation>
    </message>
    <message>
        <source>Mark All as Read</source>
        <translation>Alle als gelesen markieren</translation>
    </message>
    <message>
        <source>Mark Shown as Read</source>
        <translation>Angezeigte Artikel als gelesen markieren</translation>
    </message>
    <message numerus="yes">
        <source>Mark %Ln Shown as Read</source>
        <extracomment>%n is how many shown articles are unread.</extracomment>
        <translation>
            <numerusform>%Ln angezeigten Artikel als gelesen markieren</numerusform>
            <numerusform>%Ln angezeigte Artikel als gelesen markieren</numerusform>
        </translation>
    </message>
    <message>
        <source>Save Quote to Obsidian</source>
        <translation>Zitat in Obsidian speichern</translation>
    </message>
    <message>
        <source>Open Note</source>
        <translation>Notiz öffnen</translation>
    </message>
    <message>
        <source>Show Note in Folder</source>
        <translation>Notiz im Ordner zeigen</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Im Browser öffnen</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Send Link by Email…</source>
        <translation>Link per E-Mail senden …</translation>
    </message>
    <message>
        <source>Unstarred</source>
        <translation>Nicht mehr in Favoriten</translation>
    </message>
    <message>
        <source>Starred</source>
        <translation>Zu Favoriten hinzugefügt</translation>
    </message>
    <message>
        <source>Marked as read</source>
        <translation>Als gelesen markiert</translation>
    </message>
    <message>
        <source>Marked as unread</source>
        <translation>Als ungelesen markiert</translation>
    </message>
    <message numerus="yes">
        <source>%Ln articles marked as read</source>
        <translation>
            <numerusform>%Ln Artikel als gelesen markiert</numerusform>
            <numerusform>%Ln Artikel als gelesen markiert</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Log In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Log in to your Nextcloud to read Nextcloud News.</source>
        <translation>Melden Sie sich bei Ihrer Nextcloud an, um Nextcloud News zu lesen.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Log in in your browser, then come back here.</source>
        <translation>Melden Sie sich im Browser an und kehren Sie dann hierher zurück.</translation>
    </message>
    <message>
        <source>Your Nextcloud&apos;s address, for example cloud.example.org</source>
        <translation>Die Adresse Ihrer Nextcloud, zum Beispiel cloud.example.org</translation>
    </message>
</context>
<context>
    <name>LumbraApp</name>
    <message>
        <source>Lumbra</source>
        <translation>Lumbra</translation>
    </message>
    <message>
        <source>Lumbra Settings</source>
        <translation>Lumbra-Einstellungen</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Start with the Desktop</source>
        <translation>Mit der Arbeitsumgebung starten</translation>
    </message>
    <message>
        <source>Lumbra can&apos;t add itself to the programs that start when you log in: %1</source>
        <translation>Lumbra kann sich nicht zu den Programmen hinzufügen, die bei der Anmeldung starten: %1</translation>
    </message>
    <message>
        <source>Lumbra can&apos;t remove itself from the programs that start when you log in: %1</source>
        <translation>Lumbra kann sich nicht aus den Programmen entfernen, die bei der Anmeldung starten: %1</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>&amp;Article</source>
        <translation>&amp;Artikel</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Aktualisierungen suchen …</translation>
    </message>
</context>
<context>
    <name>MessageView</name>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Dismiss (Esc)</source>
        <translation>Schließen (Esc)</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>PanelIcon</name>
    <message>
        <source>Show Lumbra</source>
        <translation>Lumbra anzeigen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message numerus="yes">
        <source>Lumbra: %n unread</source>
        <translation>
            <numerusform>Lumbra: %n ungelesen</numerusform>
            <numerusform>Lumbra: %n ungelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>Lumbra: nothing unread</source>
        <translation>Lumbra: nichts ungelesen</translation>
    </message>
</context>
<context>
    <name>QuoteMarks</name>
    <message>
        <source>Next Quote</source>
        <translation>Nächstes Zitat</translation>
    </message>
    <message>
        <source>Previous Quote</source>
        <translation>Vorheriges Zitat</translation>
    </message>
    <message numerus="yes">
        <source>%n quote(s)</source>
        <translation>
            <numerusform>%n Zitat</numerusform>
            <numerusform>%n Zitate</numerusform>
        </translation>
    </message>
    <message>
        <source>Quotes in this article&apos;s note</source>
        <translation>Zitate in der Notiz zu diesem Artikel</translation>
    </message>
    <message numerus="yes">
        <source>%n of the note&apos;s quotes no longer found in the article</source>
        <translation>
            <numerusform>%n Zitat der Notiz steht nicht mehr im Artikel</numerusform>
            <numerusform>%n Zitate der Notiz stehen nicht mehr im Artikel</numerusform>
        </translation>
    </message>
    <message>
        <source>No Longer in the Article</source>
        <translation>Nicht mehr im Artikel</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>„%1“</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weiteres</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>No quotes marked</source>
        <translation>Keine Zitate markiert</translation>
    </message>
    <message>
        <source>No more quotes</source>
        <translation>Keine weiteren Zitate</translation>
    </message>
    <message>
        <source>Quote %1 of %2</source>
        <translation>Zitat %1 von %2</translation>
    </message>
</context>
<context>
    <name>ReadingView</name>
    <message>
        <source>Article text</source>
        <translation>Artikeltext</translation>
    </message>
    <message>
        <source>%1, link</source>
        <translation>%1, Link</translation>
    </message>
    <message>
        <source>%1, heading level %2</source>
        <translation>%1, Überschrift Ebene %2</translation>
    </message>
    <message>
        <source>No more headings</source>
        <translation>Keine weiteren Überschriften</translation>
    </message>
    <message>
        <source>No more paragraphs</source>
        <translation>Keine weiteren Absätze</translation>
    </message>
    <message>
        <source>Quoted</source>
        <translation>Zitiert</translation>
    </message>
    <message>
        <source>No quotes marked</source>
        <translation>Keine Zitate markiert</translation>
    </message>
    <message>
        <source>No more quotes</source>
        <translation>Keine weiteren Zitate</translation>
    </message>
    <message>
        <source>Quote %1 of %2: %3</source>
        <translation>Zitat %1 von %2: %3</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Log In…</source>
        <translation>Anmelden …</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Choose Vault…</source>
        <translation>Vault wählen …</translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation>Nicht angemeldet</translation>
    </message>
    <message>
        <source>Logged in as</source>
        <translation>Angemeldet als</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Nextcloud</source>
        <translation>Nextcloud</translation>
    </message>
    <message>
        <source>Quotes</source>
        <translation>Zitate</translation>
    </message>
    <message>
        <source>Obsidian vault</source>
        <translation>Obsidian-Vault</translation>
    </message>
    <message>
        <source>Each article you quote gets a note in the vault&apos;s lumbra folder, linked to its author.</source>
        <translation>Jeder zitierte Artikel erhält eine Notiz im Ordner „lumbra“ des Vaults, verknüpft mit seinem Autor.</translation>
    </message>
    <message>
        <source>Articles</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Load remote images</source>
        <translation>Externe Bilder laden</translation>
    </message>
    <message>
        <source>When off, articles load nothing from other sites: no images, fonts or styles, so no site learns what you read. Each article can still load them with one click.</source>
        <translation>Wenn ausgeschaltet, laden Artikel nichts von anderen Websites: keine Bilder, Schriften oder Stile, sodass keine Website erfährt, was Sie lesen. Jeder Artikel kann sie weiterhin mit einem Klick laden.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Aktualisierungen suchen …</translation>
    </message>
    <message>
        <source>Not chosen</source>
        <translation>Nicht gewählt</translation>
    </message>
    <message>
        <source>Made by the Lumbra developers — %1</source>
        <extracomment>%1 is a link to the project&apos;s site.</extracomment>
        <translation>Entwickelt von den Lumbra-Entwicklern — %1</translation>
    </message>
    <message>
        <source>Show articles as text for screen readers</source>
        <translation>Artikel als Text für Bildschirmleser anzeigen</translation>
    </message>
    <message>
        <source>Read by line, word and heading (H); select with the keyboard. On while a screen reader runs, unless you choose.</source>
        <translation>Zeilen-, wort- und überschriftenweise lesen (H); mit der Tastatur auswählen. Eingeschaltet, solange ein Bildschirmleser läuft, sofern Sie nichts anderes wählen.</translation>
    </message>
    <message>
        <source>Logged in as %1 on %2</source>
        <translation>Angemeldet als %1 bei %2</translation>
    </message>
    <message>
        <source>Obsidian vault: %1.</source>
        <translation>Obsidian-Vault: %1.</translation>
    </message>
    <message>
        <source>In the Background</source>
        <translation>Im Hintergrund</translation>
    </message>
    <message>
        <source>&amp;Refresh every</source>
        <translation>&amp;Aktualisieren alle</translation>
    </message>
    <message>
        <source> min</source>
        <translation> Min.</translation>
    </message>
    <message>
        <source>Tell me about new articles</source>
        <translation>Über neue Artikel benachrichtigen</translation>
    </message>
    <message>
        <source>One notification after a refresh that found new articles, while the Lumbra window is not the one you work in.</source>
        <translation>Eine Benachrichtigung nach einer Aktualisierung mit neuen Artikeln, solange Sie nicht im Lumbra-Fenster arbeiten.</translation>
    </message>
    <message>
        <source>Start in the panel when I log in</source>
        <translation>Bei der Anmeldung im Panel starten</translation>
    </message>
    <message>
        <source>Keep running in the panel when closed</source>
        <translation>Nach dem Schließen im Panel weiterlaufen</translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Log In Again</source>
        <translation>Erneut anmelden</translation>
    </message>
    <message>
        <source>Review Certificate…</source>
        <translation>Zertifikat prüfen …</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Quellen</translation>
    </message>
    <message>
        <source>Refresh (Ctrl+R)</source>
        <translation>Aktualisieren (Strg+R)</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>Wird aktualisiert</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln rows shown; more follow at the end of the list</source>
        <translation>
            <numerusform>%1 von %Ln Zeile angezeigt; weitere folgen am Ende der Liste</numerusform>
            <numerusform>%1 von %Ln Zeilen angezeigt; weitere folgen am Ende der Liste</numerusform>
        </translation>
    </message>
    <message>
        <source>expanded</source>
        <translation>ausgeklappt</translation>
    </message>
    <message>
        <source>collapsed</source>
        <translation>eingeklappt</translation>
    </message>
</context>
<context>
    <name>SourceActions</name>
    <message>
        <source>Add Feed…</source>
        <translation>Feed hinzufügen …</translation>
    </message>
    <message>
        <source>New Folder…</source>
        <translation>Neuer Ordner …</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Umbenennen …</translation>
    </message>
    <message>
        <source>Unsubscribe…</source>
        <translation>Abbestellen …</translation>
    </message>
    <message>
        <source>Delete Folder…</source>
        <translation>Ordner löschen …</translation>
    </message>
    <message>
        <source>Move To</source>
        <translation>Verschieben nach</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Name of the new folder</source>
        <translation>Name des neuen Ordners</translation>
    </message>
    <message>
        <source>Rename Feed</source>
        <translation>Feed umbenennen</translation>
    </message>
    <message>
        <source>New name of the feed</source>
        <translation>Neuer Name des Feeds</translation>
    </message>
    <message>
        <source>Rename Folder</source>
        <translation>Ordner umbenennen</translation>
    </message>
    <message>
        <source>New name of the folder</source>
        <translation>Neuer Name des Ordners</translation>
    </message>
    <message>
        <source>Top Level</source>
        <translation>Oberste Ebene</translation>
    </message>
    <message>
        <source>Unsubscribe</source>
        <translation>Abbestellen</translation>
    </message>
    <message>
        <source>Unsubscribe from “%1”?</source>
        <translation>„%1“ abbestellen?</translation>
    </message>
    <message numerus="yes">
        <source>Its %Ln unread articles go with it.</source>
        <translation>
            <numerusform>%Ln ungelesener Artikel des Feeds wird mit entfernt.</numerusform>
            <numerusform>%Ln ungelesene Artikel des Feeds werden mit entfernt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its articles go with it.</source>
        <translation>Die Artikel des Feeds werden mit entfernt.</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>Ordner löschen</translation>
    </message>
    <message>
        <source>Delete the folder “%1”?</source>
        <translation>Den Ordner „%1“ löschen?</translation>
    </message>
    <message numerus="yes">
        <source>It holds %Ln feeds. Keep them at the top level, or unsubscribe from them too?</source>
        <translation>
            <numerusform>Er enthält %Ln Feed. Auf oberster Ebene behalten oder ebenfalls abbestellen?</numerusform>
            <numerusform>Er enthält %Ln Feeds. Auf oberster Ebene behalten oder ebenfalls abbestellen?</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Feeds</source>
        <translation>Feeds behalten</translation>
    </message>
    <message>
        <source>Unsubscribe Feeds</source>
        <translation>Feeds abbestellen</translation>
    </message>
    <message>
        <source>Import Subscriptions…</source>
        <translation>Abonnements importieren …</translation>
    </message>
    <message>
        <source>Export Subscriptions…</source>
        <translation>Abonnements exportieren …</translation>
    </message>
    <message>
        <source>Import Subscriptions</source>
        <translation>Abonnements importieren</translation>
    </message>
    <message>
        <source>Subscription lists (*.opml *.xml);;All files (*)</source>
        <translation>Abonnementlisten (*.opml *.xml);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export Subscriptions</source>
        <translation>Abonnements exportieren</translation>
    </message>
    <message>
        <source>Subscription lists (*.opml)</source>
        <translation>Abonnementlisten (*.opml)</translation>
    </message>
    <message>
        <source>Import Finished</source>
        <translation>Import abgeschlossen</translation>
    </message>
    <message numerus="yes">
        <source>%Ln feeds added</source>
        <translation>
            <numerusform>%Ln Feed hinzugefügt</numerusform>
            <numerusform>%Ln Feeds hinzugefügt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already subscribed</source>
        <translation>
            <numerusform>%Ln bereits abonniert</numerusform>
            <numerusform>%Ln bereits abonniert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not added</source>
        <translation>
            <numerusform>%Ln nicht hinzugefügt</numerusform>
            <numerusform>%Ln nicht hinzugefügt</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” is no subscription list Lumbra can read (%2).</source>
        <translation>„%1“ ist keine Abonnementliste, die Lumbra lesen kann (%2).</translation>
    </message>
    <message numerus="yes">
        <source>The list holds %Ln feeds</source>
        <translation>
            <numerusform>Die Liste enthält %Ln Feed</numerusform>
            <numerusform>Die Liste enthält %Ln Feeds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln folders.</source>
        <translation>
            <numerusform>in %Ln Ordner.</numerusform>
            <numerusform>in %Ln Ordnern.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln of them are subscribed already.</source>
        <translation>
            <numerusform>%Ln davon ist bereits abonniert.</numerusform>
            <numerusform>%Ln davon sind bereits abonniert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Adding feeds…</source>
        <translation>Feeds werden hinzugefügt …</translation>
    </message>
    <message>
        <source>Couldn&apos;t write “%1” (%2).</source>
        <translation>„%1“ konnte nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <source>Import Stopped</source>
        <translation>Import angehalten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>not a web address (http:// or https://), so it was not sent</source>
        <translation>keine Webadresse (http:// oder https://), daher nicht gesendet</translation>
    </message>
    <message numerus="yes">
        <source>%Ln kept the title the list gives them.</source>
        <translation>
            <numerusform>%Ln behielt den Titel aus der Liste.</numerusform>
            <numerusform>%Ln behielten den Titel aus der Liste.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folders made.</source>
        <translation>
            <numerusform>%Ln Ordner angelegt.</numerusform>
            <numerusform>%Ln Ordner angelegt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln were in folders within folders and went into the outermost one: News has one level of folders.</source>
        <translation>
            <numerusform>%Ln lag in einem Ordner in einem Ordner und kam in den äußersten: News kennt nur eine Ebene von Ordnern.</numerusform>
            <numerusform>%Ln lagen in Ordnern in Ordnern und kamen in den äußersten: News kennt nur eine Ebene von Ordnern.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln skipped: no web address.</source>
        <translation>
            <numerusform>%Ln übersprungen: keine Webadresse.</numerusform>
            <numerusform>%Ln übersprungen: keine Webadressen.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is a folder “%1” already.</source>
        <translation>Es gibt schon einen Ordner „%1“.</translation>
    </message>
    <message>
        <source>Show It</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Reading “%1”…</source>
        <translation>„%1“ wird gelesen…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 moved to %2</source>
        <extracomment>%1 is the feed, %2 the folder (or &quot;Top Level&quot;) it went to.</extracomment>
        <translation>%1 verschoben nach %2</translation>
    </message>
</context>
<context>
    <name>SourceKind</name>
    <message>
        <source>All Unread</source>
        <translation>Alle ungelesenen</translation>
    </message>
    <message>
        <source>All Read</source>
        <translation>Alles gelesen</translation>
    </message>
    <message>
        <source>All Articles</source>
        <translation>Alle Artikel</translation>
    </message>
    <message>
        <source>No Articles</source>
        <translation>Keine Artikel</translation>
    </message>
    <message>
        <source>Starred</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>No Starred Articles</source>
        <translation>Keine Favoriten</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Feed</translation>
    </message>
</context>
<context>
    <name>SourcesModel</name>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Feeds</source>
        <translation>Feeds</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Überschrift</translation>
    </message>
    <message>
        <source>no starred</source>
        <translation>keine Favoriten</translation>
    </message>
    <message>
        <source>no unread</source>
        <translation>keine ungelesenen</translation>
    </message>
    <message numerus="yes">
        <source>%Ln starred</source>
        <translation>
            <numerusform>%Ln Favorit</numerusform>
            <numerusform>%Ln Favoriten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln unread</source>
        <translation>
            <numerusform>%Ln ungelesen</numerusform>
            <numerusform>%Ln ungelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, folder, %2</source>
        <extracomment>%2 is the folder the feed is in.</extracomment>
        <translation>%1, Ordner, %2</translation>
    </message>
    <message>
        <source>%1, feed, %2</source>
        <translation>%1, Feed, %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>The first source under a heading, as a screen reader says it: &quot;Folders: …&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1, feed in %2, %3</source>
        <translation>%1, Feed in %2, %3</translation>
    </message>
</context>
<context>
    <name>TimelineModel</name>
    <message>
        <source>unread</source>
        <translation>ungelesen</translation>
    </message>
    <message>
        <source>starred</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Ohne Titel</translation>
    </message>
    <message>
        <source>unread, now read</source>
        <translation>ungelesen, jetzt gelesen</translation>
    </message>
</context>
<context>
    <name>TimelineView</name>
    <message>
        <source>No Articles</source>
        <translation>Keine Artikel</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search articles</source>
        <translation>Artikel durchsuchen</translation>
    </message>
    <message>
        <source>Loading articles</source>
        <translation>Artikel werden geladen</translation>
    </message>
    <message>
        <source>Articles</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Preparing Articles…</source>
        <translation>Artikel werden vorbereitet …</translation>
    </message>
    <message>
        <source>Loading Articles…</source>
        <translation>Artikel werden geladen …</translation>
    </message>
    <message>
        <source>Lumbra</source>
        <translation>Lumbra</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln</source>
        <extracomment>Articles matching the search, of all listed.</extracomment>
        <translation>
            <numerusform>%1 von %Ln</numerusform>
            <numerusform>%1 von %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln unread</source>
        <translation>
            <numerusform>%Ln ungelesen</numerusform>
            <numerusform>%Ln ungelesen</numerusform>
        </translation>
    </message>
    <message>
        <source>No articles match “%1”</source>
        <translation>Keine Artikel passen zu „%1“</translation>
    </message>
    <message>
        <source>Articles Not Loaded</source>
        <translation>Artikel nicht geladen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln articles</source>
        <extracomment>Articles matching the search, of all listed.</extracomment>
        <translation>
            <numerusform>%1 von %Ln Artikel</numerusform>
            <numerusform>%1 von %Ln Artikeln</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Wording</name>
    <message>
        <source>connection refused</source>
        <translation>Verbindung verweigert</translation>
    </message>
    <message>
        <source>no server by that name</source>
        <translation>kein Server mit diesem Namen</translation>
    </message>
    <message>
        <source>the request timed out</source>
        <translation>Zeitüberschreitung der Anfrage</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>no network</source>
        <translation>kein Netzwerk</translation>
    </message>
    <message>
        <source>the proxy asks for a user name and password; give them in the proxy setting, as http://user:password@proxy:port</source>
        <translation>der Proxy verlangt Benutzername und Passwort; geben Sie sie in der Proxy-Einstellung an, als http://benutzer:passwort@proxy:port</translation>
    </message>
    <message>
        <source>the proxy set on this computer can&apos;t be reached</source>
        <translation>der auf diesem Rechner eingestellte Proxy ist nicht erreichbar</translation>
    </message>
    <message>
        <source>nobody vouches for its certificate: it is self-signed or signed by a private authority</source>
        <translation>niemand bürgt für sein Zertifikat: Es ist selbst signiert oder von einer privaten Stelle signiert</translation>
    </message>
    <message>
        <source>the note %1 is not a regular file, so it was left as it is.</source>
        <translation>die Notiz %1 ist keine gewöhnliche Datei und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>couldn&apos;t read the note %1 (%2), so it was left as it is.</source>
        <extracomment>%2 is the system&apos;s reason.</extracomment>
        <translation>die Notiz %1 konnte nicht gelesen werden (%2) und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>couldn&apos;t read the note %1 (larger than %2 MB), so it was left as it is.</source>
        <translation>die Notiz %1 konnte nicht gelesen werden (größer als %2 MB) und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>the note %1 is not UTF-8 text, so it was left as it is.</source>
        <translation>die Notiz %1 ist kein UTF-8-Text und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>the note %1 would lie outside the vault&apos;s lumbra folder.</source>
        <translation>die Notiz %1 läge außerhalb des Ordners „lumbra“ des Vaults.</translation>
    </message>
    <message>
        <source>the note %1 is a symbolic link, so it was left as it is.</source>
        <translation>die Notiz %1 ist eine symbolische Verknüpfung und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>the note %1 is read-only, so it was left as it is.</source>
        <translation>die Notiz %1 ist schreibgeschützt und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>the note %1 is not one of Lumbra&apos;s, so it was left as it is.</source>
        <translation>die Notiz %1 stammt nicht von Lumbra und wurde deshalb nicht verändert.</translation>
    </message>
    <message>
        <source>couldn&apos;t save the note %1 (%2), so it was left as it was.</source>
        <translation>die Notiz %1 konnte nicht gespeichert werden (%2) und blieb deshalb, wie sie war.</translation>
    </message>
    <message>
        <source>couldn&apos;t save the note %1 (only %2 of %3 bytes could be written; is the disk full?), so it was left as it was.</source>
        <translation>die Notiz %1 konnte nicht gespeichert werden (nur %2 von %3 Bytes ließen sich schreiben; ist der Datenträger voll?) und blieb deshalb, wie sie war.</translation>
    </message>
    <message>
        <source>another Lumbra is writing to the vault; try again.</source>
        <translation>ein anderes Lumbra schreibt gerade in den Vault; versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Lumbra may not write in the folder %1, so nothing was written.</source>
        <translation>Lumbra darf nicht in den Ordner %1 schreiben, deshalb wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>the disk holding the vault is full, so nothing was written.</source>
        <translation>der Datenträger des Vaults ist voll, deshalb wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>couldn&apos;t create a file in the folder %1, so nothing was written.</source>
        <translation>im Ordner %1 konnte keine Datei angelegt werden, deshalb wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>couldn&apos;t create the vault folder %1, so nothing was written.</source>
        <translation>der Vault-Ordner %1 konnte nicht angelegt werden, deshalb wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>the vault&apos;s lumbra folder is a symbolic link, so nothing was written.</source>
        <translation>der Ordner „lumbra“ des Vaults ist eine symbolische Verknüpfung, deshalb wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Lumbra may not write in the folder %1, so it was not chosen as the vault. Choose a folder you can write to (Settings, Choose Vault…).</source>
        <translation>Lumbra darf nicht in den Ordner %1 schreiben, deshalb wurde er nicht als Vault gewählt. Wählen Sie einen Ordner, in den Sie schreiben dürfen (Einstellungen, Vault wählen …).</translation>
    </message>
    <message>
        <source>couldn&apos;t create the folder %1, so nothing was written.</source>
        <translation>der Ordner %1 konnte nicht angelegt werden, deshalb wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>News API %1: HTTP %2</source>
        <extracomment>The News API call (a path) and the HTTP status the server answered.</extracomment>
        <translation>News-API %1: HTTP %2</translation>
    </message>
    <message>
        <source>Nextcloud News is not installed on this server.</source>
        <translation>Nextcloud News ist auf diesem Server nicht installiert.</translation>
    </message>
    <message>
        <source>The server answered HTTP %1.</source>
        <translation>Der Server antwortete mit HTTP %1.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is larger than %1.</source>
        <translation>Die Antwort des Servers ist größer als %1.</translation>
    </message>
    <message>
        <source>The server sent the request on to another server (%1), which Lumbra doesn&apos;t follow.</source>
        <extracomment>%1 is the host the server sent the request on to.</extracomment>
        <translation>Der Server hat die Anfrage an einen anderen Server (%1) weitergeleitet; dorthin folgt Lumbra nicht.</translation>
    </message>
    <message>
        <source>“%1” is not a valid server address. Enter an address such as https://cloud.example.org.</source>
        <translation>„%1“ ist keine gültige Serveradresse. Geben Sie eine Adresse wie https://cloud.example.org ein.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because it isn&apos;t in the correct format (%1).</source>
        <extracomment>%1 says where in the reply the problem is and what it is.</extracomment>
        <translation>Die Daten konnten nicht gelesen werden, da sie nicht das richtige Format haben (%1).</translation>
    </message>
    <message>
        <source>There isn&apos;t enough memory for the server&apos;s reply.</source>
        <translation>Für die Antwort des Servers ist nicht genug Speicher frei.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>Zeitüberschreitung der Anfrage.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load articles: %1</source>
        <translation>Artikel konnten nicht geladen werden: %1</translation>
    </message>
    <message>
        <source>Nextcloud refused the change: %1</source>
        <translation>Nextcloud hat die Änderung abgelehnt: %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach Nextcloud: %1</source>
        <translation>Nextcloud ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>The selected article isn&apos;t shown yet, so nothing was saved.</source>
        <translation>Der gewählte Artikel wird noch nicht angezeigt, deshalb wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>Select some text in the article first.</source>
        <translation>Markieren Sie zuerst Text im Artikel.</translation>
    </message>
    <message>
        <source>Quote added to %1</source>
        <extracomment>%1 is the name of the note in the Obsidian vault.</extracomment>
        <translation>Zitat zu %1 hinzugefügt</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to the vault: %1</source>
        <translation>In den Vault konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Lumbra opens only web and mail addresses, so “%1” was not opened.</source>
        <translation>Lumbra öffnet nur Web- und E-Mail-Adressen, deshalb wurde „%1“ nicht geöffnet.</translation>
    </message>
    <message>
        <source>“%1” names no mail address Lumbra can use, so it was not opened.</source>
        <translation>„%1“ nennt keine E-Mail-Adresse, die Lumbra verwenden kann, und wurde deshalb nicht geöffnet.</translation>
    </message>
    <message>
        <source>Can&apos;t find that article in News any more.</source>
        <translation>Dieser Artikel ist in News nicht mehr zu finden.</translation>
    </message>
    <message>
        <source>No program on this computer opens Markdown notes. The note is %1; Show Note in Folder shows where.</source>
        <extracomment>%1 is the note&apos;s file.</extracomment>
        <translation>Kein Programm auf diesem Rechner öffnet Markdown-Notizen. Die Notiz ist %1; „Notiz im Ordner zeigen“ zeigt, wo sie liegt.</translation>
    </message>
    <message>
        <source>Link copied: %1</source>
        <translation>Link kopiert: %1</translation>
    </message>
    <message>
        <source>No mail program is set up on this computer, so no mail was started. Copy Link puts the address on the clipboard.</source>
        <translation>Auf diesem Rechner ist kein E-Mail-Programm eingerichtet, deshalb wurde keine E-Mail begonnen. „Link kopieren“ legt die Adresse in die Zwischenablage.</translation>
    </message>
    <message>
        <source>Nextcloud News is not installed on %1.</source>
        <translation>Nextcloud News ist auf %1 nicht installiert.</translation>
    </message>
    <message>
        <source>Can&apos;t reach %1: %2</source>
        <extracomment>%1 is the server&apos;s host name, %2 why it could not be reached.</extracomment>
        <translation>%1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <source>Certificate Changed</source>
        <translation>Zertifikat geändert</translation>
    </message>
    <message>
        <source>Password Refused</source>
        <translation>Passwort abgelehnt</translation>
    </message>
    <message>
        <source>Can&apos;t Reach News</source>
        <translation>News nicht erreichbar</translation>
    </message>
    <message>
        <source>The server&apos;s login page is not a web address, so it was not opened.</source>
        <translation>Die Anmeldeseite des Servers ist keine Webadresse und wurde deshalb nicht geöffnet.</translation>
    </message>
    <message>
        <source>Login timed out</source>
        <translation>Zeitüberschreitung bei der Anmeldung</translation>
    </message>
    <message>
        <source>There is no Nextcloud login at %1.</source>
        <translation>Unter %1 gibt es keine Nextcloud-Anmeldung.</translation>
    </message>
    <message>
        <source>Type the address Nextcloud&apos;s pages start with, such as %1, without the path of a page inside it.</source>
        <extracomment>%1 is the address without its path.</extracomment>
        <translation>Geben Sie die Adresse ein, mit der die Seiten Ihrer Nextcloud beginnen, etwa %1, ohne den Pfad einer Seite darin.</translation>
    </message>
    <message>
        <source>Can&apos;t reach %1: %2.</source>
        <extracomment>%1 is the server address as typed, %2 why it could not be reached.</extracomment>
        <translation>%1 ist nicht erreichbar: %2.</translation>
    </message>
    <message>
        <source>If it is your own server, compare these fingerprints with the ones its administrator sees, and trust the certificate only if they match.</source>
        <translation>Wenn es Ihr eigener Server ist, vergleichen Sie diese Fingerabdrücke mit denen, die sein Administrator sieht, und vertrauen Sie dem Zertifikat nur, wenn sie übereinstimmen.</translation>
    </message>
    <message>
        <source>Lumbra tried %1, but this server does not seem to speak HTTPS: for one without it, type http:// in front of the address.</source>
        <translation>Lumbra hat %1 versucht, aber dieser Server scheint kein HTTPS zu sprechen: Für einen Server ohne HTTPS geben Sie http:// vor der Adresse ein.</translation>
    </message>
    <message>
        <source>Lumbra tried %1; for a server without HTTPS, type http:// in front.</source>
        <translation>Lumbra hat %1 versucht; für einen Server ohne HTTPS geben Sie http:// davor ein.</translation>
    </message>
    <message>
        <source>This build of Lumbra has no update feed, so it cannot check for updates. Where it came from (a distribution&apos;s package manager, or the source it was built from) has its newest version.</source>
        <translation>Diese Ausgabe von Lumbra hat keinen Aktualisierungs-Feed und kann deshalb nicht nach Aktualisierungen suchen. Die neueste Version gibt es dort, woher sie stammt (die Paketverwaltung einer Distribution oder der Quelltext, aus dem sie gebaut wurde).</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates: %1</source>
        <translation>Suche nach Aktualisierungen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates: the update feed lists no release.</source>
        <translation>Die Suche nach Aktualisierungen ist fehlgeschlagen, denn der Aktualisierungs-Feed nennt keine Version.</translation>
    </message>
    <message>
        <source>Lumbra %1 is the newest version.</source>
        <translation>Lumbra %1 ist die neueste Version.</translation>
    </message>
    <message>
        <source>Lumbra %1 is available (you have %2). Download it from %3.</source>
        <extracomment>%1 is the new version, %2 the version running, %3 where to download it.</extracomment>
        <translation>Lumbra %1 ist verfügbar (Sie haben %2). Laden Sie es von %3 herunter.</translation>
    </message>
    <message>
        <source>Only web addresses (http:// or https://) can be subscribed.</source>
        <translation>Nur Webadressen (http:// oder https://) können abonniert werden.</translation>
    </message>
    <message>
        <source>That address is already subscribed.</source>
        <translation>Diese Adresse ist bereits abonniert.</translation>
    </message>
    <message>
        <source>The server could not reach %1.</source>
        <translation>Der Server konnte %1 nicht erreichen.</translation>
    </message>
    <message>
        <source>No feed at that address.</source>
        <translation>Unter dieser Adresse gibt es keinen Feed.</translation>
    </message>
    <message>
        <source>Subscribed to %1</source>
        <extracomment>%1 is the feed&apos;s title.</extracomment>
        <translation>%1 abonniert</translation>
    </message>
    <message>
        <source>Unsubscribed from %1</source>
        <translation>%1 abbestellt</translation>
    </message>
    <message>
        <source>Already subscribed as “%1”.</source>
        <extracomment>%1 is the title of the feed subscribed at that address.</extracomment>
        <translation>Bereits abonniert als „%1“.</translation>
    </message>
    <message>
        <source>its certificate is not the one you trusted</source>
        <translation>sein Zertifikat ist nicht das, dem Sie vertraut haben</translation>
    </message>
    <message>
        <source>no secure connection could be made</source>
        <translation>es kam keine sichere Verbindung zustande</translation>
    </message>
    <message>
        <source>“%1”</source>
        <extracomment>A name quoted within a sentence, in the language&apos;s quotation marks; no-break spaces where the language puts spaces inside them.</extracomment>
        <translation>„%1“</translation>
    </message>
    <message>
        <source>The server refused Lumbra&apos;s app password.</source>
        <translation>Der Server hat Lumbras App-Passwort abgelehnt.</translation>
    </message>
    <message>
        <source>The server does not allow it.</source>
        <translation>Der Server erlaubt das nicht.</translation>
    </message>
    <message>
        <source>The server does not have what Lumbra asked for.</source>
        <translation>Der Server hat nicht, was Lumbra angefragt hat.</translation>
    </message>
    <message>
        <source>The server ran into an error of its own.</source>
        <translation>Auf dem Server ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>The server refused the request.</source>
        <translation>Der Server hat die Anfrage abgelehnt.</translation>
    </message>
    <message>
        <source>its certificate expired on %1</source>
        <translation>sein Zertifikat ist am %1 abgelaufen</translation>
    </message>
    <message>
        <source>its certificate is valid only from %1</source>
        <translation>sein Zertifikat gilt erst ab %1</translation>
    </message>
    <message>
        <source>its certificate was made for another server (%1)</source>
        <extracomment>%1 names whom the certificate was issued to.</extracomment>
        <translation>sein Zertifikat wurde für einen anderen Server ausgestellt (%1)</translation>
    </message>
    <message>
        <source>its certificate was revoked</source>
        <translation>sein Zertifikat wurde widerrufen</translation>
    </message>
    <message>
        <source>its certificate was refused for a reason given under Details</source>
        <translation>sein Zertifikat wurde abgelehnt; der Grund steht unter „Details“</translation>
    </message>
    <message>
        <source>The server refused Lumbra&apos;s app password: it was revoked or changed. Log in again to go on reading.</source>
        <translation>Der Server hat Lumbras App-Passwort abgelehnt: Es wurde widerrufen oder geändert. Melden Sie sich erneut an, um weiterzulesen.</translation>
    </message>
    <message>
        <source>%1 does not seem to speak HTTPS on that port: for a server without it, type http:// in front of the address instead.</source>
        <translation>%1 scheint auf diesem Port kein HTTPS zu sprechen: Geben Sie für einen Server ohne HTTPS stattdessen http:// vor der Adresse ein.</translation>
    </message>
    <message>
        <source>Subscriptions exported to %1</source>
        <extracomment>%1 is the file written.</extracomment>
        <translation>Abonnements exportiert nach %1</translation>
    </message>
</context>
</TS>

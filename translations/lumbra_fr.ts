<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AddFeedDialog</name>
    <message>
        <source>Add Feed</source>
        <translation>Ajouter un flux</translation>
    </message>
    <message>
        <source>Top level</source>
        <translation>Premier niveau</translation>
    </message>
    <message>
        <source>Fetching the feed</source>
        <translation>Récupération du flux</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>The server is fetching the feed…</source>
        <translation>Le serveur récupère le flux…</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Flux</translation>
    </message>
    <message numerus="yes">
        <source>That address is a web page. It names %Ln feeds: choose one and press Add.</source>
        <translation>
            <numerusform>Cette adresse est une page web. Elle mentionne %Ln flux&#xa0;: choisissez-le et appuyez sur «&#xa0;Ajouter&#xa0;».</numerusform>
            <numerusform>Cette adresse est une page web. Elle mentionne %Ln flux&#xa0;: choisissez-en un et appuyez sur «&#xa0;Ajouter&#xa0;».</numerusform>
        </translation>
    </message>
    <message>
        <source>A feed&apos;s or a site&apos;s address, for example https://example.org/feed.xml</source>
        <extracomment>Said instead of the example the empty field shows: otherwise Orca reads the example as if it had been typed in.</extracomment>
        <translation>L’adresse d’un flux ou d’un site, par exemple https://example.org/feed.xml</translation>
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
            <numerusform>%n nouvel article</numerusform>
            <numerusform>%n nouveaux articles</numerusform>
        </translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>Dans %1</translation>
    </message>
    <message numerus="yes">
        <source>In %1 and %n other feed(s)</source>
        <translation>
            <numerusform>Dans %1 et %n autre flux</numerusform>
            <numerusform>Dans %1 et %n autres flux</numerusform>
        </translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>ArticleView</name>
    <message>
        <source>No Article Selected</source>
        <translation>Aucun article sélectionné</translation>
    </message>
    <message>
        <source>Couldn&apos;t Show This Article</source>
        <translation>Impossible d’afficher cet article</translation>
    </message>
    <message>
        <source>Article</source>
        <translation>Article</translation>
    </message>
    <message>
        <source>Starred</source>
        <translation>Favori</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>Non lu</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Load Remote Images</source>
        <translation>Charger les images distantes</translation>
    </message>
    <message>
        <source>Load this article&apos;s images, fonts and styles from other sites</source>
        <translation>Charger les images, polices et styles de cet article depuis d’autres sites</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>Can&apos;t make the folder %1.</source>
        <translation>Impossible de créer le dossier %1.</translation>
    </message>
    <message>
        <source>Lumbra&apos;s path has a line break.</source>
        <translation>Le chemin de Lumbra contient un saut de ligne.</translation>
    </message>
</context>
<context>
    <name>CertificateView</name>
    <message>
        <source>Trust This Certificate</source>
        <translation>Faire confiance à ce certificat</translation>
    </message>
    <message>
        <source>Server certificate</source>
        <translation>Certificat du serveur</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Issued to</source>
        <translation>Délivré à</translation>
    </message>
    <message>
        <source>Issued by</source>
        <translation>Délivré par</translation>
    </message>
    <message>
        <source>Certificate SHA-256</source>
        <translation>SHA-256 du certificat</translation>
    </message>
    <message>
        <source>Public key SHA-256</source>
        <translation>SHA-256 de la clé publique</translation>
    </message>
    <message>
        <source>Key trusted before</source>
        <translation>Clé approuvée auparavant</translation>
    </message>
    <message>
        <source>This is not the certificate you trusted for this server. Trust it only if its administrator says it changed.</source>
        <translation>Ce n’est pas le certificat que vous avez approuvé pour ce serveur. Ne lui faites confiance que si son administrateur confirme qu’il a changé.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Copy the certificate&apos;s details</source>
        <translation>Copier les détails du certificat</translation>
    </message>
    <message>
        <source>Copies every value above, to compare or send to the server&apos;s administrator</source>
        <translation>Copie toutes les valeurs ci-dessus, pour les comparer ou les envoyer à l’administrateur du serveur</translation>
    </message>
    <message>
        <source>Valid from</source>
        <translation>Valide à partir du</translation>
    </message>
    <message>
        <source>Valid until</source>
        <translation>Valide jusqu’au</translation>
    </message>
    <message>
        <source>Server Certificate</source>
        <translation>Certificat du serveur</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>One line of a certificate&apos;s details as copied: a name, then its value.</extracomment>
        <translation>%1&#xa0;: %2</translation>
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
        <translation>Utilisation : lumbra [--in-panel] [LIEN]
Un lecteur de bureau pour Nextcloud News qui enregistre des citations dans un coffre Obsidian.

  LIEN          un lien tavo://lumbra/item/&lt;id&gt; venu d’une note : affiche cet article
                (dans le Lumbra déjà lancé, s’il y en a un)
  --in-panel    démarrer dans le tableau de bord du bureau, sans fenêtre
  -h, --help    afficher cette aide et quitter
  --version     afficher la version et quitter

Les options propres à Qt, comme -platform, sont aussi acceptées.
Diagnostic : QT_LOGGING_RULES=&quot;lumbra.*=true&quot; lumbra
</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>Resize sources and articles</source>
        <translation>Redimensionner les sources et la liste des articles</translation>
    </message>
    <message>
        <source>Resize articles and article</source>
        <translation>Redimensionner la liste des articles et l’article</translation>
    </message>
</context>
<context>
    <name>DecodingError</name>
    <message>
        <source>compressed body: %1</source>
        <translation>contenu compressé&#xa0;: %1</translation>
    </message>
    <message>
        <source>encoded as “%1”, which Lumbra did not ask for</source>
        <translation>encodé en «&#xa0;%1&#xa0;», ce que Lumbra n’a pas demandé</translation>
    </message>
    <message>
        <source>nested deeper than %1 levels</source>
        <translation>imbriqué sur plus de %1 niveaux</translation>
    </message>
    <message>
        <source>unbalanced brackets</source>
        <translation>crochets déséquilibrés</translation>
    </message>
    <message>
        <source>an empty element</source>
        <translation>un élément vide</translation>
    </message>
    <message>
        <source>expected an array</source>
        <translation>tableau attendu</translation>
    </message>
    <message>
        <source>malformed array</source>
        <translation>tableau mal formé</translation>
    </message>
    <message>
        <source>the reply ends inside the list</source>
        <translation>la réponse s’arrête au milieu de la liste</translation>
    </message>
    <message>
        <source>invalid \u escape in a string</source>
        <translation>échappement \u invalide dans une chaîne</translation>
    </message>
    <message>
        <source>unpaired surrogate in a string</source>
        <translation>demi-codet isolé dans une chaîne</translation>
    </message>
    <message>
        <source>invalid escape in a string</source>
        <translation>échappement invalide dans une chaîne</translation>
    </message>
    <message>
        <source>expected a string</source>
        <translation>chaîne attendue</translation>
    </message>
    <message>
        <source>unterminated string</source>
        <translation>chaîne non terminée</translation>
    </message>
    <message>
        <source>malformed value</source>
        <translation>valeur mal formée</translation>
    </message>
    <message>
        <source>malformed null</source>
        <translation>null mal formé</translation>
    </message>
    <message>
        <source>expected a 64-bit integer</source>
        <translation>entier 64 bits attendu</translation>
    </message>
    <message>
        <source>expected true or false</source>
        <translation>true ou false attendu</translation>
    </message>
    <message>
        <source>malformed number</source>
        <translation>nombre mal formé</translation>
    </message>
    <message>
        <source>required key is missing</source>
        <translation>clé obligatoire absente</translation>
    </message>
    <message>
        <source>unexpected content after the end of the document</source>
        <translation>contenu inattendu après la fin du document</translation>
    </message>
    <message>
        <source>expected an object</source>
        <translation>objet attendu</translation>
    </message>
    <message>
        <source>malformed object</source>
        <translation>objet mal formé</translation>
    </message>
    <message>
        <source>not JSON</source>
        <translation>pas du JSON</translation>
    </message>
    <message>
        <source>not one folder</source>
        <translation>pas exactement un dossier</translation>
    </message>
    <message>
        <source>not one feed</source>
        <translation>pas exactement un flux</translation>
    </message>
    <message>
        <source>the list is larger than 10 MB</source>
        <translation>la liste dépasse 10 Mo</translation>
    </message>
    <message>
        <source>the list declares a document type</source>
        <translation>la liste déclare un type de document</translation>
    </message>
    <message>
        <source>not an OPML document</source>
        <translation>pas un document OPML</translation>
    </message>
</context>
<context>
    <name>DetailsView</name>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
</context>
<context>
    <name>DialogFolderChooser</name>
    <message>
        <source>Choose your Obsidian vault. Lumbra keeps a note per article in its lumbra folder.</source>
        <translation>Choisissez votre coffre Obsidian. Lumbra y tient une note par article dans son dossier «&#xa0;lumbra&#xa0;».</translation>
    </message>
    <message>
        <source>Use as Vault</source>
        <translation>Utiliser comme coffre</translation>
    </message>
    <message>
        <source>Choose Obsidian Vault</source>
        <translation>Choisir le coffre Obsidian</translation>
    </message>
</context>
<context>
    <name>ItemActions</name>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Next Unread</source>
        <translation>Non lu suivant</translation>
    </message>
    <message>
        <source>Unstar</source>
        <translation>Retirer des favoris</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Ajouter aux favoris</translation>
    </message>
    <message>
        <source>Mark as Read</source>
        <translation>Marquer comme lu</translation>
    </message>
    <message>
        <source>Mark as Unread</source>
        <translation>Marquer comme non lu</translation>
    </message>
    <message>
        <source>Mark All as Read</source>
        <translation>Tout marquer comme lu</translation>
    </message>
    <message>
        <source>Mark Shown as Read</source>
        <translation>Marquer les articles affichés comme lus</translation>
    </message>
    <message numerus="yes">
        <source>Mark %Ln Shown as Read</source>
        <extracomment>%n is how many shown articles are unread.</extracomment>
        <translation>
            <numerusform>Marquer %Ln article affiché comme lu</numerusform>
            <numerusform>Marquer %Ln articles affichés comme lus</numerusform>
        </translation>
    </message>
    <message>
        <source>Save Quote to Obsidian</source>
        <translation>Enregistrer la citation dans Obsidian</translation>
    </message>
    <message>
        <source>Open Note</source>
        <translation>Ouvrir la note</translation>
    </message>
    <message>
        <source>Show Note in Folder</source>
        <translation>Afficher la note dans le dossier</translation>
    </message>
    <message>
        <source>Open in Browser</source>
        <translation>Ouvrir dans le navigateur</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Copier le lien</translation>
    </message>
    <message>
        <source>Send Link by Email…</source>
        <translation>Envoyer le lien par courriel…</translation>
    </message>
    <message>
        <source>Unstarred</source>
        <translation>Retiré des favoris</translation>
    </message>
    <message>
        <source>Starred</source>
        <translation>Ajouté aux favoris</translation>
    </message>
    <message>
        <source>Marked as read</source>
        <translation>Marqué comme lu</translation>
    </message>
    <message>
        <source>Marked as unread</source>
        <translation>Marqué comme non lu</translation>
    </message>
    <message numerus="yes">
        <source>%Ln articles marked as read</source>
        <translation>
            <numerusform>%Ln article marqué comme lu</numerusform>
            <numerusform>%Ln articles marqués comme lus</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Log In</source>
        <translation>Se connecter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Log in to your Nextcloud to read Nextcloud News.</source>
        <translation>Connectez-vous à votre Nextcloud pour lire Nextcloud News.</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Log in in your browser, then come back here.</source>
        <translation>Connectez-vous dans votre navigateur, puis revenez ici.</translation>
    </message>
    <message>
        <source>Your Nextcloud&apos;s address, for example cloud.example.org</source>
        <translation>L’adresse de votre Nextcloud, par exemple cloud.example.org</translation>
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
        <translation>Paramètres de Lumbra</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Rechercher des mises à jour</translation>
    </message>
    <message>
        <source>Start with the Desktop</source>
        <translation>Démarrer avec le bureau</translation>
    </message>
    <message>
        <source>Lumbra can&apos;t add itself to the programs that start when you log in: %1</source>
        <translation>Lumbra ne peut pas s’ajouter aux programmes lancés à l’ouverture de session&#xa0;: %1</translation>
    </message>
    <message>
        <source>Lumbra can&apos;t remove itself from the programs that start when you log in: %1</source>
        <translation>Lumbra ne peut pas se retirer des programmes lancés à l’ouverture de session&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>&amp;Article</source>
        <translation>Arti&amp;cle</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
</context>
<context>
    <name>MessageView</name>
    <message>
        <source>Dismiss</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Dismiss (Esc)</source>
        <translation>Fermer (Échap)</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Détails</translation>
    </message>
</context>
<context>
    <name>PanelIcon</name>
    <message>
        <source>Show Lumbra</source>
        <translation>Afficher Lumbra</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message numerus="yes">
        <source>Lumbra: %n unread</source>
        <translation>
            <numerusform>Lumbra&#xa0;: %n non lu</numerusform>
            <numerusform>Lumbra&#xa0;: %n non lus</numerusform>
        </translation>
    </message>
    <message>
        <source>Lumbra: nothing unread</source>
        <translation>Lumbra&#xa0;: rien de non lu</translation>
    </message>
</context>
<context>
    <name>QuoteMarks</name>
    <message>
        <source>Next Quote</source>
        <translation>Citation suivante</translation>
    </message>
    <message>
        <source>Previous Quote</source>
        <translation>Citation précédente</translation>
    </message>
    <message numerus="yes">
        <source>%n quote(s)</source>
        <translation>
            <numerusform>%n citation</numerusform>
            <numerusform>%n citations</numerusform>
        </translation>
    </message>
    <message>
        <source>Quotes in this article&apos;s note</source>
        <translation>Citations de la note de cet article</translation>
    </message>
    <message numerus="yes">
        <source>%n of the note&apos;s quotes no longer found in the article</source>
        <translation>
            <numerusform>%n citation de la note ne figure plus dans l’article</numerusform>
            <numerusform>%n citations de la note ne figurent plus dans l’article</numerusform>
        </translation>
    </message>
    <message>
        <source>No Longer in the Article</source>
        <translation>Ne figure plus dans l’article</translation>
    </message>
    <message>
        <source>“%1”</source>
        <translation>«&#xa0;%1&#xa0;»</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>No quotes marked</source>
        <translation>Aucune citation marquée</translation>
    </message>
    <message>
        <source>No more quotes</source>
        <translation>Plus de citations</translation>
    </message>
    <message>
        <source>Quote %1 of %2</source>
        <translation>Citation %1 sur %2</translation>
    </message>
</context>
<context>
    <name>ReadingView</name>
    <message>
        <source>Article text</source>
        <translation>Texte de l’article</translation>
    </message>
    <message>
        <source>%1, link</source>
        <translation>%1, lien</translation>
    </message>
    <message>
        <source>%1, heading level %2</source>
        <translation>%1, titre de niveau %2</translation>
    </message>
    <message>
        <source>No more headings</source>
        <translation>Plus aucun titre</translation>
    </message>
    <message>
        <source>No more paragraphs</source>
        <translation>Plus aucun paragraphe</translation>
    </message>
    <message>
        <source>Quoted</source>
        <translation>Cité</translation>
    </message>
    <message>
        <source>No quotes marked</source>
        <translation>Aucune citation marquée</translation>
    </message>
    <message>
        <source>No more quotes</source>
        <translation>Plus de citations</translation>
    </message>
    <message>
        <source>Quote %1 of %2: %3</source>
        <translation>Citation %1 sur %2&#xa0;: %3</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Log In…</source>
        <translation>Se connecter…</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>Choose Vault…</source>
        <translation>Choisir le coffre…</translation>
    </message>
    <message>
        <source>Not logged in</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>Logged in as</source>
        <translation>Connecté en tant que</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Serveur</translation>
    </message>
    <message>
        <source>Nextcloud</source>
        <translation>Nextcloud</translation>
    </message>
    <message>
        <source>Quotes</source>
        <translation>Citations</translation>
    </message>
    <message>
        <source>Obsidian vault</source>
        <translation>Coffre Obsidian</translation>
    </message>
    <message>
        <source>Each article you quote gets a note in the vault&apos;s lumbra folder, linked to its author.</source>
        <translation>Chaque article cité reçoit une note dans le dossier «&#xa0;lumbra&#xa0;» du coffre, liée à son auteur.</translation>
    </message>
    <message>
        <source>Articles</source>
        <translation>Articles</translation>
    </message>
    <message>
        <source>Load remote images</source>
        <translation>Charger les images distantes</translation>
    </message>
    <message>
        <source>When off, articles load nothing from other sites: no images, fonts or styles, so no site learns what you read. Each article can still load them with one click.</source>
        <translation>Désactivé, les articles ne chargent rien depuis d’autres sites&#xa0;: ni images, ni polices, ni styles, si bien qu’aucun site n’apprend ce que vous lisez. Chaque article peut toujours les charger d’un clic.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Not chosen</source>
        <translation>Non choisi</translation>
    </message>
    <message>
        <source>Made by the Lumbra developers — %1</source>
        <extracomment>%1 is a link to the project&apos;s site.</extracomment>
        <translation>Réalisé par les développeurs de Lumbra — %1</translation>
    </message>
    <message>
        <source>Show articles as text for screen readers</source>
        <translation>Afficher les articles en texte pour les lecteurs d’écran</translation>
    </message>
    <message>
        <source>Read by line, word and heading (H); select with the keyboard. On while a screen reader runs, unless you choose.</source>
        <translation>Lire par ligne, mot et titre (H)&#xa0;; sélectionner au clavier. Activé tant qu’un lecteur d’écran fonctionne, sauf choix contraire.</translation>
    </message>
    <message>
        <source>Logged in as %1 on %2</source>
        <translation>Connecté en tant que %1 sur %2</translation>
    </message>
    <message>
        <source>Obsidian vault: %1.</source>
        <translation>Coffre Obsidian&#xa0;: %1.</translation>
    </message>
    <message>
        <source>In the Background</source>
        <translation>En arrière-plan</translation>
    </message>
    <message>
        <source>&amp;Refresh every</source>
        <translation>&amp;Actualiser toutes les</translation>
    </message>
    <message>
        <source> min</source>
        <translation>&#xa0;min</translation>
    </message>
    <message>
        <source>Tell me about new articles</source>
        <translation>Me signaler les nouveaux articles</translation>
    </message>
    <message>
        <source>One notification after a refresh that found new articles, while the Lumbra window is not the one you work in.</source>
        <translation>Une notification après une actualisation qui a trouvé de nouveaux articles, tant que vous ne travaillez pas dans la fenêtre de Lumbra.</translation>
    </message>
    <message>
        <source>Start in the panel when I log in</source>
        <translation>Démarrer dans le tableau de bord à l’ouverture de session</translation>
    </message>
    <message>
        <source>Keep running in the panel when closed</source>
        <translation>Rester dans le tableau de bord une fois fermé</translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Log In Again</source>
        <translation>Se reconnecter</translation>
    </message>
    <message>
        <source>Review Certificate…</source>
        <translation>Examiner le certificat…</translation>
    </message>
    <message>
        <source>Sources</source>
        <translation>Sources</translation>
    </message>
    <message>
        <source>Refresh (Ctrl+R)</source>
        <translation>Actualiser (Ctrl+R)</translation>
    </message>
    <message>
        <source>Refreshing</source>
        <translation>Actualisation</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln rows shown; more follow at the end of the list</source>
        <translation>
            <numerusform>%1 ligne sur %Ln affichée&#xa0;; d’autres suivent en fin de liste</numerusform>
            <numerusform>%1 lignes sur %Ln affichées&#xa0;; d’autres suivent en fin de liste</numerusform>
        </translation>
    </message>
    <message>
        <source>expanded</source>
        <translation>développé</translation>
    </message>
    <message>
        <source>collapsed</source>
        <translation>réduit</translation>
    </message>
</context>
<context>
    <name>SourceActions</name>
    <message>
        <source>Add Feed…</source>
        <translation>Ajouter un flux…</translation>
    </message>
    <message>
        <source>New Folder…</source>
        <translation>Nouveau dossier…</translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation>Renommer…</translation>
    </message>
    <message>
        <source>Unsubscribe…</source>
        <translation>Se désabonner…</translation>
    </message>
    <message>
        <source>Delete Folder…</source>
        <translation>Supprimer le dossier…</translation>
    </message>
    <message>
        <source>Move To</source>
        <translation>Déplacer vers</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Name of the new folder</source>
        <translation>Nom du nouveau dossier</translation>
    </message>
    <message>
        <source>Rename Feed</source>
        <translation>Renommer le flux</translation>
    </message>
    <message>
        <source>New name of the feed</source>
        <translation>Nouveau nom du flux</translation>
    </message>
    <message>
        <source>Rename Folder</source>
        <translation>Renommer le dossier</translation>
    </message>
    <message>
        <source>New name of the folder</source>
        <translation>Nouveau nom du dossier</translation>
    </message>
    <message>
        <source>Top Level</source>
        <translation>Premier niveau</translation>
    </message>
    <message>
        <source>Unsubscribe</source>
        <translation>Se désabonner</translation>
    </message>
    <message>
        <source>Unsubscribe from “%1”?</source>
        <translation>Se désabonner de «&#xa0;%1&#xa0;»&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>Its %Ln unread articles go with it.</source>
        <translation>
            <numerusform>Son %Ln article non lu part avec lui.</numerusform>
            <numerusform>Ses %Ln articles non lus partent avec lui.</numerusform>
        </translation>
    </message>
    <message>
        <source>Its articles go with it.</source>
        <translation>Ses articles partent avec lui.</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>Supprimer le dossier</translation>
    </message>
    <message>
        <source>Delete the folder “%1”?</source>
        <translation>Supprimer le dossier «&#xa0;%1&#xa0;»&#xa0;?</translation>
    </message>
    <message numerus="yes">
        <source>It holds %Ln feeds. Keep them at the top level, or unsubscribe from them too?</source>
        <translation>
            <numerusform>Il contient %Ln flux. Le garder au premier niveau, ou s’en désabonner aussi&#xa0;?</numerusform>
            <numerusform>Il contient %Ln flux. Les garder au premier niveau, ou s’en désabonner aussi&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>Keep Feeds</source>
        <translation>Garder les flux</translation>
    </message>
    <message>
        <source>Unsubscribe Feeds</source>
        <translation>Se désabonner des flux</translation>
    </message>
    <message>
        <source>Import Subscriptions…</source>
        <translation>Importer les abonnements…</translation>
    </message>
    <message>
        <source>Export Subscriptions…</source>
        <translation>Exporter les abonnements…</translation>
    </message>
    <message>
        <source>Import Subscriptions</source>
        <translation>Importer les abonnements</translation>
    </message>
    <message>
        <source>Subscription lists (*.opml *.xml);;All files (*)</source>
        <translation>Listes d’abonnements (*.opml *.xml);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Export Subscriptions</source>
        <translation>Exporter les abonnements</translation>
    </message>
    <message>
        <source>Subscription lists (*.opml)</source>
        <translation>Listes d’abonnements (*.opml)</translation>
    </message>
    <message>
        <source>Import Finished</source>
        <translation>Importation terminée</translation>
    </message>
    <message numerus="yes">
        <source>%Ln feeds added</source>
        <translation>
            <numerusform>%Ln flux ajouté</numerusform>
            <numerusform>%Ln flux ajoutés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln already subscribed</source>
        <translation>
            <numerusform>%Ln déjà suivi</numerusform>
            <numerusform>%Ln déjà suivis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln not added</source>
        <translation>
            <numerusform>%Ln non ajouté</numerusform>
            <numerusform>%Ln non ajoutés</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” is no subscription list Lumbra can read (%2).</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une liste d’abonnements que Lumbra sait lire (%2).</translation>
    </message>
    <message numerus="yes">
        <source>The list holds %Ln feeds</source>
        <translation>
            <numerusform>La liste contient %Ln flux</numerusform>
            <numerusform>La liste contient %Ln flux</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>in %Ln folders.</source>
        <translation>
            <numerusform>dans %Ln dossier.</numerusform>
            <numerusform>dans %Ln dossiers.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln of them are subscribed already.</source>
        <translation>
            <numerusform>%Ln d’entre eux est déjà suivi.</numerusform>
            <numerusform>%Ln d’entre eux sont déjà suivis.</numerusform>
        </translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Adding feeds…</source>
        <translation>Ajout des flux…</translation>
    </message>
    <message>
        <source>Couldn&apos;t write “%1” (%2).</source>
        <translation>Impossible d’écrire «&#xa0;%1&#xa0;» (%2).</translation>
    </message>
    <message>
        <source>Import Stopped</source>
        <translation>Importation interrompue</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>not a web address (http:// or https://), so it was not sent</source>
        <translation>pas une adresse web (http:// ou https://), donc pas envoyée</translation>
    </message>
    <message numerus="yes">
        <source>%Ln kept the title the list gives them.</source>
        <translation>
            <numerusform>%Ln a gardé le titre que lui donne la liste.</numerusform>
            <numerusform>%Ln ont gardé le titre que leur donne la liste.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln folders made.</source>
        <translation>
            <numerusform>%Ln dossier créé.</numerusform>
            <numerusform>%Ln dossiers créés.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln were in folders within folders and went into the outermost one: News has one level of folders.</source>
        <translation>
            <numerusform>%Ln était dans un dossier à l’intérieur d’un dossier et a rejoint le plus extérieur&#xa0;: News n’a qu’un niveau de dossiers.</numerusform>
            <numerusform>%Ln étaient dans des dossiers à l’intérieur de dossiers et ont rejoint le plus extérieur&#xa0;: News n’a qu’un niveau de dossiers.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln skipped: no web address.</source>
        <translation>
            <numerusform>%Ln ignoré&#xa0;: pas une adresse web.</numerusform>
            <numerusform>%Ln ignorés&#xa0;: pas des adresses web.</numerusform>
        </translation>
    </message>
    <message>
        <source>There is a folder “%1” already.</source>
        <translation>Il existe déjà un dossier «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>Show It</source>
        <translation>L’afficher</translation>
    </message>
    <message>
        <source>Reading “%1”…</source>
        <translation>Lecture de «&#xa0;%1&#xa0;»…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>%1 moved to %2</source>
        <extracomment>%1 is the feed, %2 the folder (or &quot;Top Level&quot;) it went to.</extracomment>
        <translation>%1 déplacé vers %2</translation>
    </message>
</context>
<context>
    <name>SourceKind</name>
    <message>
        <source>All Unread</source>
        <translation>Tous les non lus</translation>
    </message>
    <message>
        <source>All Read</source>
        <translation>Tout est lu</translation>
    </message>
    <message>
        <source>All Articles</source>
        <translation>Tous les articles</translation>
    </message>
    <message>
        <source>No Articles</source>
        <translation>Aucun article</translation>
    </message>
    <message>
        <source>Starred</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>No Starred Articles</source>
        <translation>Aucun favori</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>Flux</translation>
    </message>
</context>
<context>
    <name>SourcesModel</name>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Feeds</source>
        <translation>Flux</translation>
    </message>
    <message>
        <source>Heading</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>no starred</source>
        <translation>aucun favori</translation>
    </message>
    <message>
        <source>no unread</source>
        <translation>aucun non lu</translation>
    </message>
    <message numerus="yes">
        <source>%Ln starred</source>
        <translation>
            <numerusform>%Ln favori</numerusform>
            <numerusform>%Ln favoris</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln unread</source>
        <translation>
            <numerusform>%Ln non lu</numerusform>
            <numerusform>%Ln non lus</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, folder, %2</source>
        <extracomment>%2 is the folder the feed is in.</extracomment>
        <translation>%1, dossier, %2</translation>
    </message>
    <message>
        <source>%1, feed, %2</source>
        <translation>%1, flux, %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>The first source under a heading, as a screen reader says it: &quot;Folders: …&quot;.</extracomment>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1, feed in %2, %3</source>
        <translation>%1, flux dans %2, %3</translation>
    </message>
</context>
<context>
    <name>TimelineModel</name>
    <message>
        <source>unread</source>
        <translation>non lu</translation>
    </message>
    <message>
        <source>starred</source>
        <translation>favori</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Sans titre</translation>
    </message>
    <message>
        <source>unread, now read</source>
        <translation>non lu, maintenant lu</translation>
    </message>
</context>
<context>
    <name>TimelineView</name>
    <message>
        <source>No Articles</source>
        <translation>Aucun article</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Search articles</source>
        <translation>Rechercher dans les articles</translation>
    </message>
    <message>
        <source>Loading articles</source>
        <translation>Chargement des articles</translation>
    </message>
    <message>
        <source>Articles</source>
        <translation>Articles</translation>
    </message>
    <message>
        <source>Preparing Articles…</source>
        <translation>Préparation des articles…</translation>
    </message>
    <message>
        <source>Loading Articles…</source>
        <translation>Chargement des articles…</translation>
    </message>
    <message>
        <source>Lumbra</source>
        <translation>Lumbra</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln</source>
        <extracomment>Articles matching the search, of all listed.</extracomment>
        <translation>
            <numerusform>%1 sur %Ln</numerusform>
            <numerusform>%1 sur %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln unread</source>
        <translation>
            <numerusform>%Ln non lu</numerusform>
            <numerusform>%Ln non lus</numerusform>
        </translation>
    </message>
    <message>
        <source>No articles match “%1”</source>
        <translation>Aucun article ne correspond à «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>Articles Not Loaded</source>
        <translation>Articles non chargés</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln articles</source>
        <extracomment>Articles matching the search, of all listed.</extracomment>
        <translation>
            <numerusform>%1 sur %Ln article</numerusform>
            <numerusform>%1 sur %Ln articles</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Wording</name>
    <message>
        <source>connection refused</source>
        <translation>connexion refusée</translation>
    </message>
    <message>
        <source>no server by that name</source>
        <translation>aucun serveur de ce nom</translation>
    </message>
    <message>
        <source>the request timed out</source>
        <translation>la requête a expiré</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>le serveur a fermé la connexion</translation>
    </message>
    <message>
        <source>no network</source>
        <translation>pas de réseau</translation>
    </message>
    <message>
        <source>the proxy asks for a user name and password; give them in the proxy setting, as http://user:password@proxy:port</source>
        <translation>le proxy demande un nom d’utilisateur et un mot de passe&#xa0;; indiquez-les dans le réglage du proxy, sous la forme http://utilisateur:motdepasse@proxy:port</translation>
    </message>
    <message>
        <source>the proxy set on this computer can&apos;t be reached</source>
        <translation>le proxy réglé sur cet ordinateur est injoignable</translation>
    </message>
    <message>
        <source>nobody vouches for its certificate: it is self-signed or signed by a private authority</source>
        <translation>personne ne garantit son certificat&#xa0;: il est auto-signé ou signé par une autorité privée</translation>
    </message>
    <message>
        <source>the note %1 is not a regular file, so it was left as it is.</source>
        <translation>la note %1 n’est pas un fichier ordinaire&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>couldn&apos;t read the note %1 (%2), so it was left as it is.</source>
        <extracomment>%2 is the system&apos;s reason.</extracomment>
        <translation>impossible de lire la note %1 (%2)&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>couldn&apos;t read the note %1 (larger than %2 MB), so it was left as it is.</source>
        <translation>impossible de lire la note %1 (plus de %2 Mo)&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>the note %1 is not UTF-8 text, so it was left as it is.</source>
        <translation>la note %1 n’est pas du texte UTF-8&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>the note %1 would lie outside the vault&apos;s lumbra folder.</source>
        <translation>la note %1 se trouverait hors du dossier «&#xa0;lumbra&#xa0;» du coffre.</translation>
    </message>
    <message>
        <source>the note %1 is a symbolic link, so it was left as it is.</source>
        <translation>la note %1 est un lien symbolique&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>the note %1 is read-only, so it was left as it is.</source>
        <translation>la note %1 est en lecture seule&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>the note %1 is not one of Lumbra&apos;s, so it was left as it is.</source>
        <translation>la note %1 n’est pas une note de Lumbra&#xa0;; elle a donc été laissée telle quelle.</translation>
    </message>
    <message>
        <source>couldn&apos;t save the note %1 (%2), so it was left as it was.</source>
        <translation>impossible d’enregistrer la note %1 (%2)&#xa0;; elle est donc restée telle qu’elle était.</translation>
    </message>
    <message>
        <source>couldn&apos;t save the note %1 (only %2 of %3 bytes could be written; is the disk full?), so it was left as it was.</source>
        <translation>impossible d’enregistrer la note %1 (seuls %2 octets sur %3 ont pu être écrits&#xa0;; le disque est-il plein&#xa0;?)&#xa0;; elle est donc restée telle qu’elle était.</translation>
    </message>
    <message>
        <source>another Lumbra is writing to the vault; try again.</source>
        <translation>un autre Lumbra écrit dans le coffre&#xa0;; réessayez.</translation>
    </message>
    <message>
        <source>Lumbra may not write in the folder %1, so nothing was written.</source>
        <translation>Lumbra n’a pas le droit d’écrire dans le dossier %1&#xa0;; rien n’a donc été écrit.</translation>
    </message>
    <message>
        <source>the disk holding the vault is full, so nothing was written.</source>
        <translation>le disque du coffre est plein&#xa0;; rien n’a donc été écrit.</translation>
    </message>
    <message>
        <source>couldn&apos;t create a file in the folder %1, so nothing was written.</source>
        <translation>impossible de créer un fichier dans le dossier %1&#xa0;; rien n’a donc été écrit.</translation>
    </message>
    <message>
        <source>couldn&apos;t create the vault folder %1, so nothing was written.</source>
        <translation>impossible de créer le dossier du coffre %1&#xa0;; rien n’a donc été écrit.</translation>
    </message>
    <message>
        <source>the vault&apos;s lumbra folder is a symbolic link, so nothing was written.</source>
        <translation>le dossier «&#xa0;lumbra&#xa0;» du coffre est un lien symbolique&#xa0;; rien n’a donc été écrit.</translation>
    </message>
    <message>
        <source>Lumbra may not write in the folder %1, so it was not chosen as the vault. Choose a folder you can write to (Settings, Choose Vault…).</source>
        <translation>Lumbra n’a pas le droit d’écrire dans le dossier %1&#xa0;; il n’a donc pas été choisi comme coffre. Choisissez un dossier où vous pouvez écrire (Paramètres, Choisir le coffre…).</translation>
    </message>
    <message>
        <source>couldn&apos;t create the folder %1, so nothing was written.</source>
        <translation>impossible de créer le dossier %1&#xa0;; rien n’a donc été écrit.</translation>
    </message>
    <message>
        <source>News API %1: HTTP %2</source>
        <extracomment>The News API call (a path) and the HTTP status the server answered.</extracomment>
        <translation>API News %1&#xa0;: HTTP %2</translation>
    </message>
    <message>
        <source>Nextcloud News is not installed on this server.</source>
        <translation>Nextcloud News n’est pas installé sur ce serveur.</translation>
    </message>
    <message>
        <source>The server answered HTTP %1.</source>
        <translation>Le serveur a répondu HTTP %1.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is larger than %1.</source>
        <translation>La réponse du serveur dépasse %1.</translation>
    </message>
    <message>
        <source>The server sent the request on to another server (%1), which Lumbra doesn&apos;t follow.</source>
        <extracomment>%1 is the host the server sent the request on to.</extracomment>
        <translation>Le serveur a renvoyé la requête vers un autre serveur (%1), où Lumbra ne la suit pas.</translation>
    </message>
    <message>
        <source>“%1” is not a valid server address. Enter an address such as https://cloud.example.org.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse de serveur valide. Saisissez une adresse comme https://cloud.example.org.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because it isn&apos;t in the correct format (%1).</source>
        <extracomment>%1 says where in the reply the problem is and what it is.</extracomment>
        <translation>Les données n’ont pas pu être lues, car elles ne sont pas au bon format (%1).</translation>
    </message>
    <message>
        <source>There isn&apos;t enough memory for the server&apos;s reply.</source>
        <translation>La mémoire ne suffit pas pour la réponse du serveur.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>La requête a expiré.</translation>
    </message>
    <message>
        <source>Couldn&apos;t load articles: %1</source>
        <translation>Impossible de charger les articles&#xa0;: %1</translation>
    </message>
    <message>
        <source>Nextcloud refused the change: %1</source>
        <translation>Nextcloud a refusé la modification&#xa0;: %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach Nextcloud: %1</source>
        <translation>Impossible de joindre Nextcloud&#xa0;: %1</translation>
    </message>
    <message>
        <source>The selected article isn&apos;t shown yet, so nothing was saved.</source>
        <translation>L’article sélectionné n’est pas encore affiché&#xa0;; rien n’a donc été enregistré.</translation>
    </message>
    <message>
        <source>Select some text in the article first.</source>
        <translation>Sélectionnez d’abord du texte dans l’article.</translation>
    </message>
    <message>
        <source>Quote added to %1</source>
        <extracomment>%1 is the name of the note in the Obsidian vault.</extracomment>
        <translation>Citation ajoutée à %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t write to the vault: %1</source>
        <translation>Impossible d’écrire dans le coffre&#xa0;: %1</translation>
    </message>
    <message>
        <source>Lumbra opens only web and mail addresses, so “%1” was not opened.</source>
        <translation>Lumbra n’ouvre que les adresses web et de courriel&#xa0;; «&#xa0;%1&#xa0;» n’a donc pas été ouvert.</translation>
    </message>
    <message>
        <source>“%1” names no mail address Lumbra can use, so it was not opened.</source>
        <translation>«&#xa0;%1&#xa0;» ne contient aucune adresse de courriel utilisable par Lumbra&#xa0;; il n’a donc pas été ouvert.</translation>
    </message>
    <message>
        <source>Can&apos;t find that article in News any more.</source>
        <translation>Cet article est introuvable dans News.</translation>
    </message>
    <message>
        <source>No program on this computer opens Markdown notes. The note is %1; Show Note in Folder shows where.</source>
        <extracomment>%1 is the note&apos;s file.</extracomment>
        <translation>Aucun programme de cet ordinateur n’ouvre les notes Markdown. La note est %1&#xa0;; «&#xa0;Afficher la note dans le dossier&#xa0;» montre où elle se trouve.</translation>
    </message>
    <message>
        <source>Link copied: %1</source>
        <translation>Lien copié&#xa0;: %1</translation>
    </message>
    <message>
        <source>No mail program is set up on this computer, so no mail was started. Copy Link puts the address on the clipboard.</source>
        <translation>Aucun logiciel de courriel n’est configuré sur cet ordinateur&#xa0;; aucun message n’a donc été commencé. «&#xa0;Copier le lien&#xa0;» met l’adresse dans le presse-papiers.</translation>
    </message>
    <message>
        <source>Nextcloud News is not installed on %1.</source>
        <translation>Nextcloud News n’est pas installé sur %1.</translation>
    </message>
    <message>
        <source>Can&apos;t reach %1: %2</source>
        <extracomment>%1 is the server&apos;s host name, %2 why it could not be reached.</extracomment>
        <translation>Impossible de joindre %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Certificate Changed</source>
        <translation>Certificat modifié</translation>
    </message>
    <message>
        <source>Password Refused</source>
        <translation>Mot de passe refusé</translation>
    </message>
    <message>
        <source>Can&apos;t Reach News</source>
        <translation>News injoignable</translation>
    </message>
    <message>
        <source>The server&apos;s login page is not a web address, so it was not opened.</source>
        <translation>La page de connexion du serveur n’est pas une adresse web&#xa0;; elle n’a donc pas été ouverte.</translation>
    </message>
    <message>
        <source>Login timed out</source>
        <translation>La connexion a expiré</translation>
    </message>
    <message>
        <source>There is no Nextcloud login at %1.</source>
        <translation>Il n’y a pas de connexion Nextcloud à %1.</translation>
    </message>
    <message>
        <source>Type the address Nextcloud&apos;s pages start with, such as %1, without the path of a page inside it.</source>
        <extracomment>%1 is the address without its path.</extracomment>
        <translation>Saisissez l’adresse par laquelle commencent les pages de Nextcloud, comme %1, sans le chemin d’une page.</translation>
    </message>
    <message>
        <source>Can&apos;t reach %1: %2.</source>
        <extracomment>%1 is the server address as typed, %2 why it could not be reached.</extracomment>
        <translation>Impossible de joindre %1&#xa0;: %2.</translation>
    </message>
    <message>
        <source>If it is your own server, compare these fingerprints with the ones its administrator sees, and trust the certificate only if they match.</source>
        <translation>S’il s’agit de votre propre serveur, comparez ces empreintes avec celles que voit son administrateur, et ne faites confiance au certificat que si elles concordent.</translation>
    </message>
    <message>
        <source>Lumbra tried %1, but this server does not seem to speak HTTPS: for one without it, type http:// in front of the address.</source>
        <translation>Lumbra a essayé %1, mais ce serveur ne semble pas parler HTTPS&#xa0;: pour un serveur sans HTTPS, saisissez http:// devant l’adresse.</translation>
    </message>
    <message>
        <source>Lumbra tried %1; for a server without HTTPS, type http:// in front.</source>
        <translation>Lumbra a essayé %1&#xa0;; pour un serveur sans HTTPS, saisissez http:// devant.</translation>
    </message>
    <message>
        <source>This build of Lumbra has no update feed, so it cannot check for updates. Where it came from (a distribution&apos;s package manager, or the source it was built from) has its newest version.</source>
        <translation>Cette version de Lumbra n’a pas de flux de mises à jour&#xa0;; elle ne peut donc pas en rechercher. Sa provenance (le gestionnaire de paquets d’une distribution, ou les sources à partir desquelles elle a été compilée) propose sa version la plus récente.</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates: %1</source>
        <translation>Impossible de rechercher des mises à jour&#xa0;: %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t check for updates: the update feed lists no release.</source>
        <translation>Impossible de rechercher des mises à jour&#xa0;: le flux de mises à jour ne mentionne aucune version.</translation>
    </message>
    <message>
        <source>Lumbra %1 is the newest version.</source>
        <translation>Lumbra %1 est la version la plus récente.</translation>
    </message>
    <message>
        <source>Lumbra %1 is available (you have %2). Download it from %3.</source>
        <extracomment>%1 is the new version, %2 the version running, %3 where to download it.</extracomment>
        <translation>Lumbra %1 est disponible (vous avez la %2). Téléchargez-la depuis %3.</translation>
    </message>
    <message>
        <source>Only web addresses (http:// or https://) can be subscribed.</source>
        <translation>Seules les adresses web (http:// ou https://) peuvent être suivies.</translation>
    </message>
    <message>
        <source>That address is already subscribed.</source>
        <translation>Cette adresse est déjà suivie.</translation>
    </message>
    <message>
        <source>The server could not reach %1.</source>
        <translation>Le serveur n’a pas pu joindre %1.</translation>
    </message>
    <message>
        <source>No feed at that address.</source>
        <translation>Aucun flux à cette adresse.</translation>
    </message>
    <message>
        <source>Subscribed to %1</source>
        <extracomment>%1 is the feed&apos;s title.</extracomment>
        <translation>Abonné à %1</translation>
    </message>
    <message>
        <source>Unsubscribed from %1</source>
        <translation>Désabonné de %1</translation>
    </message>
    <message>
        <source>Already subscribed as “%1”.</source>
        <extracomment>%1 is the title of the feed subscribed at that address.</extracomment>
        <translation>Déjà abonné sous le nom «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>its certificate is not the one you trusted</source>
        <translation>son certificat n’est pas celui que vous avez approuvé</translation>
    </message>
    <message>
        <source>no secure connection could be made</source>
        <translation>aucune connexion sécurisée n’a pu être établie</translation>
    </message>
    <message>
        <source>“%1”</source>
        <extracomment>A name quoted within a sentence, in the language&apos;s quotation marks; no-break spaces where the language puts spaces inside them.</extracomment>
        <translation>«&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>The server refused Lumbra&apos;s app password.</source>
        <translation>Le serveur a refusé le mot de passe d’application de Lumbra.</translation>
    </message>
    <message>
        <source>The server does not allow it.</source>
        <translation>Le serveur ne l’autorise pas.</translation>
    </message>
    <message>
        <source>The server does not have what Lumbra asked for.</source>
        <translation>Le serveur n’a pas ce que Lumbra a demandé.</translation>
    </message>
    <message>
        <source>The server ran into an error of its own.</source>
        <translation>Le serveur a rencontré une erreur interne.</translation>
    </message>
    <message>
        <source>The server refused the request.</source>
        <translation>Le serveur a refusé la requête.</translation>
    </message>
    <message>
        <source>its certificate expired on %1</source>
        <translation>son certificat a expiré le %1</translation>
    </message>
    <message>
        <source>its certificate is valid only from %1</source>
        <translation>son certificat n’est valide qu’à partir du %1</translation>
    </message>
    <message>
        <source>its certificate was made for another server (%1)</source>
        <extracomment>%1 names whom the certificate was issued to.</extracomment>
        <translation>son certificat a été émis pour un autre serveur (%1)</translation>
    </message>
    <message>
        <source>its certificate was revoked</source>
        <translation>son certificat a été révoqué</translation>
    </message>
    <message>
        <source>its certificate was refused for a reason given under Details</source>
        <translation>son certificat a été refusé pour une raison indiquée sous «&#xa0;Détails&#xa0;»</translation>
    </message>
    <message>
        <source>The server refused Lumbra&apos;s app password: it was revoked or changed. Log in again to go on reading.</source>
        <translation>Le serveur a refusé le mot de passe d’application de Lumbra&#xa0;: il a été révoqué ou changé. Reconnectez-vous pour continuer à lire.</translation>
    </message>
    <message>
        <source>%1 does not seem to speak HTTPS on that port: for a server without it, type http:// in front of the address instead.</source>
        <translation>%1 ne semble pas parler HTTPS sur ce port&#xa0;: pour un serveur sans HTTPS, saisissez plutôt http:// devant l’adresse.</translation>
    </message>
    <message>
        <source>Subscriptions exported to %1</source>
        <extracomment>%1 is the file written.</extracomment>
        <translation>Abonnements exportés dans %1</translation>
    </message>
</context>
</TS>

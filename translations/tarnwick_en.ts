<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ReportNotes</name>
    <message numerus="yes">
        <source>%n line(s) that are not results were skipped</source>
        <translation>
            <numerusform>%n line that is not a result was skipped</numerusform>
            <numerusform>%n lines that are not results were skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n summary line(s) with no results before them were skipped</source>
        <translation>
            <numerusform>%n summary line with no results before it was skipped</numerusform>
            <numerusform>%n summary lines with no results before them were skipped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n result(s) of sites not in the catalogue are reported as their lines give them</source>
        <translation>
            <numerusform>%n result of a site not in the catalogue is reported as its line gives it</numerusform>
            <numerusform>%n results of sites not in the catalogue are reported as their lines give them</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>skipped the results of %n invalid handle(s): %1</source>
        <translation>
            <numerusform>skipped the results of %n invalid handle: %1</numerusform>
            <numerusform>skipped the results of %n invalid handles: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>@%1&apos;s run is missing %n result(s) that its summary counts; it is reported as it is</source>
        <translation>
            <numerusform>@%1&apos;s run is missing %n result that its summary counts; it is reported as it is</numerusform>
            <numerusform>@%1&apos;s run is missing %n results that its summary counts; it is reported as it is</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message numerus="yes">
        <source>%n site(s)</source>
        <translation>
            <numerusform>%n site</numerusform>
            <numerusform>%n sites</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n checkable site(s)</source>
        <translation>
            <numerusform>%n checkable site</numerusform>
            <numerusform>%n checkable sites</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n category(ies)</source>
        <translation>
            <numerusform>%n category</numerusform>
            <numerusform>%n categories</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n need(s) a manual check.</source>
        <translation>
            <numerusform> %n needs a manual check.</numerusform>
            <numerusform> %n need a manual check.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ShellTexts</name>
    <message numerus="yes">
        <source>%n platform(s) need a manual check.</source>
        <translation>
            <numerusform>%n platform needs a manual check.</numerusform>
            <numerusform>%n platforms need a manual check.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n site(s) · %1 core</source>
        <translation>
            <numerusform>%n site · %1 core</numerusform>
            <numerusform>%n sites · %1 core</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SitesTexts</name>
    <message numerus="yes">
        <source>%1, %n site(s)</source>
        <translation>
            <numerusform>%1, %n site</numerusform>
            <numerusform>%1, %n sites</numerusform>
        </translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en_GB">
<context>
    <name>k54ctl</name>
    <message>
        <source>k54ctl: %1</source>
        <translation>k54ctl: %1</translation>
    </message>
    <message>
        <source>k54ctl: note: %1</source>
        <translation>k54ctl: примечание: %1</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;; the commands are: %2</source>
        <translation>неизвестная команда «%1»; команды: %2</translation>
    </message>
    <message>
        <source>no command given; the commands are: %1</source>
        <translation>команда не указана; команды: %1</translation>
    </message>
    <message>
        <source>the command comes first, before &apos;%1&apos;; the commands are: %2</source>
        <translation>сначала указывается команда, перед «%1»; команды: %2</translation>
    </message>
    <message>
        <source>help takes one command at most</source>
        <translation>help принимает не больше одной команды</translation>
    </message>
    <message>
        <source>%1 (%2 lists the options)</source>
        <translation>%1 (параметры перечисляет %2)</translation>
    </message>
    <message>
        <source>--lang: &apos;%1&apos; is no language of k54ctl: ru or en</source>
        <translation>--lang: «%1» — не язык k54ctl: ru или en</translation>
    </message>
    <message>
        <source>--lang: the language is missing: ru or en</source>
        <translation>--lang: не указан язык: ru или en</translation>
    </message>
    <message>
        <source>%1: no reply (time-out) from address %2 at %3 baud on %4. Check that the instrument has this address and speed (k54ctl scan finds them), the wiring (RS-485 A and B, the common ground) and that the instrument is powered.</source>
        <translation>%1: нет ответа (истекло время ожидания) от адреса %2 на скорости %3 бод на %4. Проверьте, что у прибора этот адрес и эта скорость (их находит k54ctl scan), подключение (RS-485 A и B, общий провод) и что прибор включён.</translation>
    </message>
    <message>
        <source>%1 from address %2 at %3 baud on %4: the reply came garbled. Check the speed, the wiring and its termination, and that the line runs 8E1.</source>
        <translation>%1 от адреса %2 на скорости %3 бод на %4: ответ пришёл искажённым. Проверьте скорость, подключение и согласующий резистор и что линия работает в формате 8E1.</translation>
    </message>
    <message>
        <source>%1 from address %2 at %3 baud on %4: the instrument refused the request.</source>
        <translation>%1 от адреса %2 на скорости %3 бод на %4: прибор отказал в запросе.</translation>
    </message>
    <message>
        <source>%1 from address %2 at %3 baud on %4: another device answered. Check that no two instruments on the line share the address.</source>
        <translation>%1 от адреса %2 на скорости %3 бод на %4: ответило другое устройство. Проверьте, что на линии нет двух приборов с одним адресом.</translation>
    </message>
    <message>
        <source>reading the firmware version</source>
        <translation>чтение версии микропрограммы</translation>
    </message>
    <message>
        <source>reading the configuration</source>
        <translation>чтение конфигурации</translation>
    </message>
    <message>
        <source>reading the configuration back</source>
        <translation>чтение конфигурации после записи</translation>
    </message>
    <message>
        <source>writing %1</source>
        <translation>запись %1</translation>
    </message>
    <message>
        <source>writing the address</source>
        <translation>запись адреса</translation>
    </message>
    <message>
        <source>writing the speed</source>
        <translation>запись скорости</translation>
    </message>
    <message>
        <source>nothing written</source>
        <translation>ничего не записано</translation>
    </message>
    <message>
        <source>nothing written (--dry-run)</source>
        <translation>ничего не записано (--dry-run)</translation>
    </message>
    <message>
        <source>cannot open %1: no device stands behind this number (no virtual port link, no device of the rule). Run k54ctl ports to see the ports there are.</source>
        <translation>не удаётся открыть %1: за этим номером нет устройства (нет ссылки виртуального порта, нет устройства по правилу). Какие порты есть, покажет k54ctl ports.</translation>
    </message>
    <message>
        <source>cannot open %1: the device is not there. Check that the adapter is plugged in; k54ctl ports lists the ports there are.</source>
        <translation>не удаётся открыть %1: устройства нет. Проверьте, что адаптер подключён; какие порты есть, покажет k54ctl ports.</translation>
    </message>
    <message>
        <source>cannot open %1: permission denied. Add yourself to the group that may open serial ports (sudo usermod -aG dialout &quot;$USER&quot;) and log in again.</source>
        <translation>не удаётся открыть %1: доступ запрещён. Добавьте себя в группу, которой можно открывать последовательные порты (sudo usermod -aG dialout &quot;$USER&quot;), и войдите в систему снова.</translation>
    </message>
    <message>
        <source>cannot open %1: another program has it open (the configurator k54, a terminal program, a logger). Close that program, or choose another port.</source>
        <translation>не удаётся открыть %1: его открыла другая программа (конфигуратор k54, терминальная программа, регистратор). Закройте ту программу или выберите другой порт.</translation>
    </message>
    <message>
        <source>cannot open %1: process %2 holds it (its lock file says so). End that program, or choose another port.</source>
        <translation>не удаётся открыть %1: его держит процесс %2 (так сказано в его файле блокировки). Завершите ту программу или выберите другой порт.</translation>
    </message>
    <message>
        <source>cannot open %1: the connection was refused (%2): nothing listens at this TCP port. Check the device server&apos;s address, its port and that it is in TCP server mode.</source>
        <translation>не удаётся открыть %1: в соединении отказано (%2): этот порт TCP никто не слушает. Проверьте адрес сервера устройств, его порт и что он работает как сервер TCP.</translation>
    </message>
    <message>
        <source>no differences: the instrument holds the configuration of %1</source>
        <translation>различий нет: прибор хранит конфигурацию из %1</translation>
    </message>
    <message>
        <source>no differences: %1 and %2 hold the same configuration</source>
        <translation>различий нет: в %1 и %2 одна и та же конфигурация</translation>
    </message>
    <message>
        <source>%1 differs (%2); not compared without --with-address</source>
        <translation>%1 различается (%2); без --with-address не сравнивается</translation>
    </message>
    <message>
        <source>%1 = %2 (unchanged: nothing written)</source>
        <translation>%1 = %2 (без изменений: ничего не записано)</translation>
    </message>
    <message>
        <source>%1 = %2 (written last)</source>
        <translation>%1 = %2 (записывается последним)</translation>
    </message>
    <message>
        <source>  the configuration read back for the new input type</source>
        <translation>  конфигурация прочитана заново для нового типа входа</translation>
    </message>
    <message>
        <source>  the instrument answers there once it takes the new settings</source>
        <translation>  прибор отвечает там, как только примет новые настройки</translation>
    </message>
    <message>
        <source>saved the configuration of address %1 (firmware %2) to %3</source>
        <translation>конфигурация адреса %1 (микропрограмма %2) сохранена в %3</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>стандартный вывод</translation>
    </message>
    <message>
        <source>the instrument already holds this configuration: nothing written</source>
        <translation>прибор уже хранит эту конфигурацию: ничего не записано</translation>
    </message>
    <message>
        <source>written and read back: %1</source>
        <translation>записано и прочитано обратно: %1</translation>
    </message>
    <message>
        <source>written last, not read back: %1</source>
        <translation>записано последним, не прочитано обратно: %1</translation>
    </message>
    <message>
        <source>%1 is refused: nothing written</source>
        <translation>%1 отклонён: ничего не записано</translation>
    </message>
    <message>
        <source>ended by %1</source>
        <translation>завершено сигналом %1</translation>
    </message>
    <message>
        <source>%1 (%2 is outside %3 ... %4: held to the nearer limit)</source>
        <translation>%1 (%2 — вне %3 ... %4: взято ближайшее предельное значение)</translation>
    </message>
    <message>
        <source>%1 (%2 is outside %3 ... %4: held to the nearer limit)%5</source>
        <translation>%1 (%2 — вне %3 ... %4: взято ближайшее предельное значение)%5</translation>
    </message>
    <message>
        <source>; held into the range: %1</source>
        <translation>; удержаны в диапазоне: %1</translation>
    </message>
    <message>
        <source>; reset %1</source>
        <translation>; сброшены: %1</translation>
    </message>
    <message>
        <source>%1 (below -100 in whole units)</source>
        <translation>%1 (ниже -100 — в целых единицах)</translation>
    </message>
    <message>
        <source>%1 (from 1000 on in whole units)</source>
        <translation>%1 (от 1000 — в целых единицах)</translation>
    </message>
    <message>
        <source>%1=%2: not a number</source>
        <translation>%1=%2: не число</translation>
    </message>
    <message>
        <source>unknown key &apos;%1&apos; (k54ctl read lists the keys)</source>
        <translation>неизвестный ключ «%1» (ключи перечисляет k54ctl read)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no KEY=VALUE (k54ctl read lists the keys)</source>
        <translation>«%1» — не KEY=VALUE (ключи перечисляет k54ctl read)</translation>
    </message>
    <message>
        <source>the service password is set with k54ctl password</source>
        <translation>пароль обслуживания задаётся командой k54ctl password</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not a speed of the instrument; the speeds are %3</source>
        <translation>%1: «%2» — не скорость прибора; скорости: %3</translation>
    </message>
    <message>
        <source>%1: no speed given; the speeds are %2</source>
        <translation>%1: скорость не указана; скорости: %2</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not a whole number; it takes %3</source>
        <translation>%1: «%2» — не целое число; допустимо %3</translation>
    </message>
    <message>
        <source>%1: %2 is outside %3</source>
        <translation>%1: %2 вне пределов %3</translation>
    </message>
    <message>
        <source>%1: help comes before the command: k54ctl help %2</source>
        <translation>%1: help указывается перед командой: k54ctl help %2</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is neither an option nor an argument of %3</source>
        <translation>%1: «%2» — не параметр и не аргумент команды %3</translation>
    </message>
    <message>
        <source>%1 --%2 needs a value after it</source>
        <translation>%1 после --%2 нужно значение</translation>
    </message>
</context>
</TS>

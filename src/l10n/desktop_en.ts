<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>InstallationMetadata</name>
    <message>
        <source>读取安装信息失败: %1</source>
        <translation>Failed to read the installation information: %1</translation>
    </message>
</context>
<context>
    <name>SystemMonitor</name>
    <message>
        <source>系统监控数据不可用，请检查 /proc/stat 和 /proc/meminfo 是否可读</source>
        <translation>System monitor data unavailable: check that /proc/stat and /proc/meminfo can be read</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>%1（当前）</source>
        <translation>%1 (Current)</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>Exit app</translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation>Minimize to tray</translation>
    </message>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - Customer Workstation</translation>
    </message>
    <message>
        <source>会话: %1/%2 在线</source>
        <translation>Sessions: %1/%2 online</translation>
    </message>
    <message>
        <source>消息 %1 / 通知中心 %2</source>
        <translation>messages %1 / Notification Center %2</translation>
    </message>
    <message>
        <source>未读: %1 条（%2）</source>
        <translation>Unread: %1 items (%2)</translation>
    </message>
    <message>
        <source>状态: %1</source>
        <translation>Status: %1</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>多开客服工作台</source>
        <translation>Workspace windows</translation>
    </message>
    <message>
        <source>新建工作台（已达上限）</source>
        <translation>Create workspace (limit reached)</translation>
    </message>
    <message>
        <source>新建工作台</source>
        <translation>Create workspace</translation>
    </message>
    <message>
        <source>暂无工作台窗口</source>
        <translation>No workspace windows</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>隐藏窗口</source>
        <translation>Hide window</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>显示全部</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>隐藏全部</source>
        <translation>Hide all</translation>
    </message>
    <message>
        <source>关闭全部</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>关闭行为: %1</source>
        <translation>Close behavior: %1</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>显示主窗口</source>
        <translation>Show main window</translation>
    </message>
    <message>
        <source>隐藏到托盘</source>
        <translation>Hide to tray</translation>
    </message>
    <message>
        <source>连接: %1</source>
        <translation>Connection: %1</translation>
    </message>
    <message>
        <source>提示: 请通过标题栏关闭按钮执行关闭逻辑</source>
        <translation>Hint: use the title-bar close button to apply close behavior</translation>
    </message>
    <message>
        <source>当前关闭行为: %1</source>
        <translation>Current close behavior: %1</translation>
    </message>
    <message>
        <source>%1 条未读消息</source>
        <translation>%1 unread messages</translation>
    </message>
</context>
</TS>

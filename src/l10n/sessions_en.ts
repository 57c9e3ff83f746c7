<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>SessionCard</name>
    <message>
        <source>该账号疑似封禁</source>
        <translation>This account may be banned</translation>
    </message>
    <message>
        <source>取消顶置</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>顶置会话</source>
        <translation>Pin session</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>已过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>欠费</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>已封禁</source>
        <translation>Banned</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>企业账号</source>
        <translation>Business account</translation>
    </message>
    <message>
        <source>普通账号</source>
        <translation>Personal account</translation>
    </message>
</context>
<context>
    <name>SessionContextMenu</name>
    <message>
        <source>打开会话</source>
        <translation>Open session</translation>
    </message>
    <message>
        <source>取消顶置</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>顶置会话</source>
        <translation>Pin session</translation>
    </message>
    <message>
        <source>更新资料</source>
        <translation>Refresh profile</translation>
    </message>
</context>
<context>
    <name>SessionFilterSheet</name>
    <message>
        <source>筛选条件</source>
        <translation>Filter sessions</translation>
    </message>
    <message>
        <source>清除全部</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>登录状态</source>
        <translation>Sign-in status</translation>
    </message>
    <message>
        <source>全部会话</source>
        <translation>All sessions</translation>
    </message>
    <message>
        <source>已登录</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>未登录</source>
        <translation>Signed out</translation>
    </message>
    <message>
        <source>已打开</source>
        <translation>Opened</translation>
    </message>
    <message>
        <source>账号状态</source>
        <translation>Account status</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>已过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>欠费</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>已封禁</source>
        <translation>Banned</translation>
    </message>
    <message>
        <source>账号类型</source>
        <translation>Account type</translation>
    </message>
    <message>
        <source>全部类型</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>普通账号</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>企业账号</source>
        <translation>Business</translation>
    </message>
</context>
<context>
    <name>SessionListScreen</name>
    <message>
        <source>会话列表</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>搜索账号、昵称、ID、邮箱或地区...</source>
        <translation>Search account, nickname, ID, email, or region...</translation>
    </message>
    <message>
        <source>已应用 %1 个筛选条件</source>
        <translation>%1 filters applied</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>加载失败</source>
        <translation>Load failed</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>没有符合条件的会话</source>
        <translation>No sessions match the current filters</translation>
    </message>
    <message>
        <source>暂无会话</source>
        <translation>No sessions yet</translation>
    </message>
    <message>
        <source>尝试调整筛选条件</source>
        <translation>Try adjusting the filters</translation>
    </message>
    <message>
        <source>请先添加会话</source>
        <translation>Add a session first</translation>
    </message>
</context>
<context>
    <name>SessionListState</name>
    <message>
        <source>点击了会话: %1</source>
        <translation>Selected session: %1</translation>
    </message>
    <message>
        <source>操作失败: %1</source>
        <translation>Action failed: %1</translation>
    </message>
    <message>
        <source>已取消顶置</source>
        <translation>Unpinned</translation>
    </message>
    <message>
        <source>已顶置</source>
        <translation>Pinned</translation>
    </message>
</context>
</TS>

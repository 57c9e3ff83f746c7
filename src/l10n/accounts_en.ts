<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccountCardPresenter</name>
    <message>
        <source>企业账号</source>
        <translation>Business account</translation>
    </message>
    <message>
        <source>普通账号</source>
        <translation>Personal account</translation>
    </message>
    <message>
        <source>风险账号</source>
        <translation>Risk account</translation>
    </message>
    <message>
        <source>已配置指纹环境</source>
        <translation>Fingerprint configured</translation>
    </message>
    <message>
        <source>云端已配置指纹，待同步本地</source>
        <translation>Fingerprint configured in cloud, pending local sync</translation>
    </message>
    <message>
        <source>未配置指纹环境</source>
        <translation>Fingerprint not configured</translation>
    </message>
    <message>
        <source>打开 TikTok 主页</source>
        <translation>Open TikTok profile</translation>
    </message>
    <message>
        <source>当前账号缺少 TikTok ID，无法打开主页</source>
        <translation>This account has no TikTok ID, so the profile cannot be opened</translation>
    </message>
    <message>
        <source>打开失败，请手动访问：%1</source>
        <translation>Open failed. Visit manually: %1</translation>
    </message>
</context>
<context>
    <name>AccountContextMenu</name>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
</context>
<context>
    <name>AccountDetailPopover</name>
    <message>
        <source>复制%1</source>
        <translation>Copy %1</translation>
    </message>
    <message>
        <source>账号信息受限</source>
        <translation>Restricted</translation>
    </message>
    <message>
        <source>复制TikTok ID</source>
        <translation>Copy TikTok ID</translation>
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
        <source>已顶置</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>暂无账号信息查看权限</source>
        <translation>No permission to view account details</translation>
    </message>
    <message>
        <source>当前客服账号未开启“查看账号信息”，账号详情、代理、指纹、邮箱和统计数据已隐藏。</source>
        <translation>This support account cannot view account details. Profile, proxy, fingerprint, email, and statistics are hidden.</translation>
    </message>
    <message>
        <source>概览</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>详情</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Stats</translation>
    </message>
    <message>
        <source>该账号存在风险或封禁迹象，请优先核查。</source>
        <translation>This account shows risk or ban signals. Review it first.</translation>
    </message>
    <message>
        <source>快速信息</source>
        <translation>Quick info</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>地区</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>代理</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>指纹</source>
        <translation>Fingerprint</translation>
    </message>
    <message>
        <source>最后登录</source>
        <translation>Last sign-in</translation>
    </message>
    <message>
        <source>快捷操作</source>
        <translation>Quick actions</translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation>Open session</translation>
    </message>
    <message>
        <source>更新资料</source>
        <translation>Refresh profile</translation>
    </message>
    <message>
        <source>重启会话</source>
        <translation>Restart session</translation>
    </message>
    <message>
        <source>查看详情</source>
        <translation>View details</translation>
    </message>
    <message>
        <source>完整账号信息</source>
        <translation>Full account details</translation>
    </message>
    <message>
        <source>签名</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>标签分组</source>
        <translation>Label group</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>账号类型</source>
        <translation>Account type</translation>
    </message>
    <message>
        <source>未读消息</source>
        <translation>Unread messages</translation>
    </message>
    <message>
        <source>通知消息</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>更新时间</source>
        <translation>Updated at</translation>
    </message>
    <message>
        <source>账号数据统计</source>
        <translation>Account stats</translation>
    </message>
</context>
<context>
    <name>AccountFilterDrawer</name>
    <message>
        <source>筛选条件</source>
        <translation>Filters</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>登录状态</source>
        <translation>Sign-in status</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>All accounts</translation>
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
    <message>
        <source>地区筛选</source>
        <translation>Regions</translation>
    </message>
    <message>
        <source>%1 个地区</source>
        <translation>%1 regions</translation>
    </message>
    <message>
        <source>全部地区</source>
        <translation>All regions</translation>
    </message>
    <message>
        <source>筛选结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>%1个账号</source>
        <translation>%1 accounts</translation>
    </message>
</context>
<context>
    <name>AccountProfileEditDialog</name>
    <message>
        <source>编辑账号信息</source>
        <translation>Edit account info</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>更换头像</source>
        <translation>Change avatar</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>用户名每 30 天只能修改一次，还需等待 %1 天</source>
        <translation>Username can be changed once every 30 days. %1 day(s) remaining.</translation>
    </message>
    <message>
        <source>仅支持字母、数字、下划线和点，最多 30 个字符</source>
        <translation>Letters, numbers, underscores, and dots only. Up to 30 characters.</translation>
    </message>
    <message>
        <source>昵称</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>昵称每 7 天只能修改一次，还需等待 %1 天</source>
        <translation>Nickname can be changed once every 7 days. %1 day(s) remaining.</translation>
    </message>
    <message>
        <source>最多 30 个字符</source>
        <translation>Up to 30 characters</translation>
    </message>
    <message>
        <source>个性签名</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>支持普通文本；复杂 @ 提及请在网页版账户管理中编辑</source>
        <translation>Plain text is supported. Edit complex @ mentions in web account management.</translation>
    </message>
    <message>
        <source>网站链接</source>
        <translation>Website URL</translation>
    </message>
    <message>
        <source>联系邮箱</source>
        <translation>Contact email</translation>
    </message>
    <message>
        <source>保存后会直接同步到 TikTok，失败时服务端会返回具体原因。</source>
        <translation>Saving will sync directly to TikTok. If it fails, the server will return the exact reason.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存中</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>企业号或粉丝数达到 1000 后可编辑</source>
        <translation>Editable for business accounts or accounts with 1000+ followers</translation>
    </message>
    <message>
        <source>需要企业号或粉丝数达到 1000，当前粉丝 %1</source>
        <translation>Requires a business account or 1000+ followers. Current followers: %1</translation>
    </message>
</context>
<context>
    <name>AccountProfileEditModel</name>
    <message>
        <source>头像图片不能超过 2MB</source>
        <translation>Avatar image must be smaller than 2 MB</translation>
    </message>
    <message>
        <source>选择头像失败: %1</source>
        <translation>Failed to choose avatar: %1</translation>
    </message>
    <message>
        <source>更换头像</source>
        <translation>Change avatar</translation>
    </message>
    <message>
        <source>没有需要保存的修改</source>
        <translation>No changes to save</translation>
    </message>
    <message>
        <source>正在提交修改...</source>
        <translation>Submitting changes...</translation>
    </message>
    <message>
        <source>正在上传并同步头像...</source>
        <translation>Uploading and syncing avatar...</translation>
    </message>
    <message>
        <source>正在同步账号资料...</source>
        <translation>Syncing account profile...</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>编辑账号信息失败: %1</source>
        <translation>Failed to edit account info: %1</translation>
    </message>
    <message>
        <source>账号资料已更新</source>
        <translation>Account profile updated</translation>
    </message>
</context>
<context>
    <name>AccountSidebar</name>
    <message>
        <source>账号列表</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>按最近活跃排序（点击切换手动）</source>
        <translation>Sort by recent activity (tap for manual)</translation>
    </message>
    <message>
        <source>手动排序（点击恢复最近活跃）</source>
        <translation>Manual order (tap for recent activity)</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>搜索账号、ID、邮箱...</source>
        <translation>Search accounts, IDs, or emails...</translation>
    </message>
    <message>
        <source>清除搜索</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>已应用 %1 个筛选</source>
        <translation>%1 filters applied</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>账号列表加载失败</source>
        <translation>Failed to load accounts</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>在线 %1 / %2</source>
        <translation>Online %1 / %2</translation>
    </message>
    <message>
        <source>账号总数：%1
在线账号：%2
在线率：%3%</source>
        <translation>Total accounts: %1
Online accounts: %2
Online rate: %3%</translation>
    </message>
</context>
<context>
    <name>AccountSidebarModel</name>
    <message>
        <source>已取消顶置</source>
        <translation>Unpinned</translation>
    </message>
    <message>
        <source>已顶置</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>操作失败: %1</source>
        <translation>Action failed: %1</translation>
    </message>
    <message>
        <source>账号排序已保存</source>
        <translation>Account order saved.</translation>
    </message>
    <message>
        <source>排序失败，请稍后重试</source>
        <translation>Sorting failed. Please try again later.</translation>
    </message>
    <message>
        <source>暂无编辑账号信息权限</source>
        <translation>No permission to edit account information.</translation>
    </message>
    <message>
        <source>暂无更新账号资料权限</source>
        <translation>No permission to update account profile.</translation>
    </message>
    <message>
        <source>正在提交账号资料更新...</source>
        <translation>Submitting account profile update...</translation>
    </message>
    <message>
        <source>账号资料更新已提交</source>
        <translation>Account profile update submitted.</translation>
    </message>
    <message>
        <source>更新账号资料失败: %1</source>
        <translation>Failed to update account profile: %1</translation>
    </message>
    <message>
        <source>当前账号使用线路1，无需刷新</source>
        <translation>This account uses Line 1. No refresh is required.</translation>
    </message>
    <message>
        <source>正在刷新私信连接...</source>
        <translation>Refreshing DM connection...</translation>
    </message>
    <message>
        <source>私信连接已刷新</source>
        <translation>DM connection refreshed.</translation>
    </message>
    <message>
        <source>刷新私信连接失败: %1</source>
        <translation>Failed to refresh the DM connection: %1</translation>
    </message>
    <message>
        <source>暂无查看账号信息权限</source>
        <translation>No permission to view account information.</translation>
    </message>
    <message>
        <source>已复制账号信息</source>
        <translation>Account information copied.</translation>
    </message>
</context>
<context>
    <name>OptimizedAccountList</name>
    <message>
        <source>没有符合条件的账号</source>
        <translation>No matching accounts</translation>
    </message>
    <message>
        <source>暂无账号</source>
        <translation>No accounts yet</translation>
    </message>
    <message>
        <source>尝试调整筛选条件</source>
        <translation>Try adjusting the filters</translation>
    </message>
    <message>
        <source>请添加账号开始使用</source>
        <translation>Add an account to get started</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>Clear filters</translation>
    </message>
    <message>
        <source>其他账号</source>
        <translation>Other accounts</translation>
    </message>
</context>
</TS>

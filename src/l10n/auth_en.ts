<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>LoginScreen</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - Customer Workstation</translation>
    </message>
    <message>
        <source>切换到浅色模式</source>
        <translation>Switch to light mode</translation>
    </message>
    <message>
        <source>切换到深色模式</source>
        <translation>Switch to dark mode</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>欢迎回来</source>
        <translation>Welcome back</translation>
    </message>
    <message>
        <source>专业级聚合私信客服端</source>
        <translation>Professional unified DM support workspace</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Enter your username</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter your password</translation>
    </message>
    <message>
        <source>显示密码</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>隐藏密码</source>
        <translation>Hide password</translation>
    </message>
    <message>
        <source>记住我</source>
        <translation>Remember me</translation>
    </message>
    <message>
        <source>忘记密码？</source>
        <translation>Forgot password?</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
</context>
<context>
    <name>LoginScreenController</name>
    <message>
        <source>请等待 %1 秒后再试</source>
        <translation>Please wait %1 seconds before trying again</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Enter your username</translation>
    </message>
    <message>
        <source>用户名至少 3 个字符</source>
        <translation>Username must be at least 3 characters</translation>
    </message>
    <message>
        <source>用户名只能包含字母、数字和下划线</source>
        <translation>Username can only contain letters, numbers, and underscores</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter your password</translation>
    </message>
    <message>
        <source>密码至少 6 个字符</source>
        <translation>Password must be at least 6 characters</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>如果您忘记了密码，请联系：

1. 系统管理员
2. 上级主管

他们将帮助您重置密码。</source>
        <translation>If you forgot your password, please contact:

1. Your system administrator
2. Your supervisor

They can help you reset it.</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>LoginSuccessTransitionScreen</name>
    <message>
        <source>专业级聚合私信客服端</source>
        <translation>Professional unified DM support workspace</translation>
    </message>
    <message>
        <source>登录成功</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>正在进入客服工作台，请稍候...</source>
        <translation>Entering the customer workstation. Please wait...</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>恢复工作台布局</source>
        <translation>Restoring workspace layout</translation>
    </message>
    <message>
        <source>连接实时消息</source>
        <translation>Connecting realtime messages</translation>
    </message>
    <message>
        <source>准备账号与会话</source>
        <translation>Preparing accounts and conversations</translation>
    </message>
    <message>
        <source>同步通知与未读状态</source>
        <translation>Syncing notifications and unread states</translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>专业级聚合私信客服端</source>
        <translation>Professional unified DM support workspace</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>LoginScreen</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - 客服工作台</translation>
    </message>
    <message>
        <source>切换到浅色模式</source>
        <translation>切换到浅色模式</translation>
    </message>
    <message>
        <source>切换到深色模式</source>
        <translation>切换到深色模式</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>欢迎回来</source>
        <translation>欢迎回来</translation>
    </message>
    <message>
        <source>专业级聚合私信客服端</source>
        <translation>专业级聚合私信客服端</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>显示密码</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>隐藏密码</source>
        <translation>隐藏密码</translation>
    </message>
    <message>
        <source>记住我</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>忘记密码？</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>登录</translation>
    </message>
</context>
<context>
    <name>LoginScreenController</name>
    <message>
        <source>请等待 %1 秒后再试</source>
        <translation>请等待 %1 秒后再试</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>用户名至少 3 个字符</source>
        <translation>用户名至少 3 个字符</translation>
    </message>
    <message>
        <source>用户名只能包含字母、数字和下划线</source>
        <translation>用户名只能包含字母、数字和下划线</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>密码至少 6 个字符</source>
        <translation>密码至少 6 个字符</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>忘记密码</translation>
    </message>
    <message>
        <source>如果您忘记了密码，请联系：

1. 系统管理员
2. 上级主管

他们将帮助您重置密码。</source>
        <translation>如果您忘记了密码，请联系：

1. 系统管理员
2. 上级主管

他们将帮助您重置密码。</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>知道了</translation>
    </message>
</context>
<context>
    <name>LoginSuccessTransitionScreen</name>
    <message>
        <source>专业级聚合私信客服端</source>
        <translation>专业级聚合私信客服端</translation>
    </message>
    <message>
        <source>登录成功</source>
        <translation>登录成功</translation>
    </message>
    <message>
        <source>正在进入客服工作台，请稍候...</source>
        <translation>正在进入客服工作台，请稍候...</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>恢复工作台布局</source>
        <translation>恢复工作台布局</translation>
    </message>
    <message>
        <source>连接实时消息</source>
        <translation>连接实时消息</translation>
    </message>
    <message>
        <source>准备账号与会话</source>
        <translation>准备账号与会话</translation>
    </message>
    <message>
        <source>同步通知与未读状态</source>
        <translation>同步通知与未读状态</translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>专业级聚合私信客服端</source>
        <translation>专业级聚合私信客服端</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>加载中...</translation>
    </message>
</context>
</TS>

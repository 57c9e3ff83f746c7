<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AccountDisplay</name>
    <message>
        <source>美国</source>
        <translation>美国</translation>
    </message>
    <message>
        <source>英国</source>
        <translation>英国</translation>
    </message>
    <message>
        <source>中国</source>
        <translation>中国</translation>
    </message>
    <message>
        <source>日本</source>
        <translation>日本</translation>
    </message>
    <message>
        <source>德国</source>
        <translation>德国</translation>
    </message>
    <message>
        <source>法国</source>
        <translation>法国</translation>
    </message>
    <message>
        <source>意大利</source>
        <translation>意大利</translation>
    </message>
    <message>
        <source>西班牙</source>
        <translation>西班牙</translation>
    </message>
    <message>
        <source>加拿大</source>
        <translation>加拿大</translation>
    </message>
    <message>
        <source>澳大利亚</source>
        <translation>澳大利亚</translation>
    </message>
    <message>
        <source>新加坡</source>
        <translation>新加坡</translation>
    </message>
    <message>
        <source>马来西亚</source>
        <translation>马来西亚</translation>
    </message>
    <message>
        <source>泰国</source>
        <translation>泰国</translation>
    </message>
    <message>
        <source>越南</source>
        <translation>越南</translation>
    </message>
    <message>
        <source>菲律宾</source>
        <translation>菲律宾</translation>
    </message>
    <message>
        <source>印度尼西亚</source>
        <translation>印度尼西亚</translation>
    </message>
    <message>
        <source>韩国</source>
        <translation>韩国</translation>
    </message>
    <message>
        <source>已禁用</source>
        <translation>已禁用</translation>
    </message>
    <message>
        <source>全局代理</source>
        <translation>全局代理</translation>
    </message>
    <message>
        <source>会话代理</source>
        <translation>会话代理</translation>
    </message>
    <message>
        <source>DM刷新中</source>
        <translation>DM刷新中</translation>
    </message>
    <message>
        <source>DM已连接(直连)</source>
        <translation>DM已连接(直连)</translation>
    </message>
    <message>
        <source>DM已连接</source>
        <translation>DM已连接</translation>
    </message>
    <message>
        <source>DM连接中</source>
        <translation>DM连接中</translation>
    </message>
    <message>
        <source>代理异常(直连)</source>
        <translation>代理异常(直连)</translation>
    </message>
    <message>
        <source>DM重连中</source>
        <translation>DM重连中</translation>
    </message>
    <message>
        <source>模式切换中</source>
        <translation>模式切换中</translation>
    </message>
    <message>
        <source>DM待刷新</source>
        <translation>DM待刷新</translation>
    </message>
    <message>
        <source>DM刷新失败</source>
        <translation>DM刷新失败</translation>
    </message>
    <message>
        <source>DM连接失败</source>
        <translation>DM连接失败</translation>
    </message>
    <message>
        <source>DM已断开</source>
        <translation>DM已断开</translation>
    </message>
    <message>
        <source>DM离线</source>
        <translation>DM离线</translation>
    </message>
    <message>
        <source>DM待初始化</source>
        <translation>DM待初始化</translation>
    </message>
    <message>
        <source>线路1</source>
        <translation>线路1</translation>
    </message>
    <message>
        <source>线路1已连接</source>
        <translation>线路1已连接</translation>
    </message>
    <message>
        <source>线路1连接中</source>
        <translation>线路1连接中</translation>
    </message>
    <message>
        <source>线路1未连接</source>
        <translation>线路1未连接</translation>
    </message>
    <message>
        <source>线路1失败</source>
        <translation>线路1失败</translation>
    </message>
    <message>
        <source>线路1降级</source>
        <translation>线路1降级</translation>
    </message>
    <message>
        <source>线路1待同步</source>
        <translation>线路1待同步</translation>
    </message>
    <message>
        <source>DM状态未知</source>
        <translation>DM状态未知</translation>
    </message>
    <message>
        <source>私信连接状态待确认</source>
        <translation>私信连接状态待确认</translation>
    </message>
    <message>
        <source>私信连接凭证需要刷新</source>
        <translation>私信连接凭证需要刷新</translation>
    </message>
    <message>
        <source>代理不可用，当前尝试直连</source>
        <translation>代理不可用，当前尝试直连</translation>
    </message>
    <message>
        <source>直连仅收到心跳，正在切回账号代理重试</source>
        <translation>直连仅收到心跳，正在切回账号代理重试</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>线路1错误</source>
        <translation>线路1错误</translation>
    </message>
    <message>
        <source>最近通知补抓: 暂无记录</source>
        <translation>最近通知补抓: 暂无记录</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>已过期</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>欠费</source>
        <translation>欠费</translation>
    </message>
    <message>
        <source>已封禁</source>
        <translation>已封禁</translation>
    </message>
    <message>
        <source>未知状态</source>
        <translation>未知状态</translation>
    </message>
    <message>
        <source>掉线</source>
        <translation>掉线</translation>
    </message>
    <message>
        <source>封禁</source>
        <translation>封禁</translation>
    </message>
    <message>
        <source>账号当前离线</source>
        <translation>账号当前离线</translation>
    </message>
    <message>
        <source>账号已过期</source>
        <translation>账号已过期</translation>
    </message>
    <message>
        <source>账号欠费</source>
        <translation>账号欠费</translation>
    </message>
    <message>
        <source>账号已封禁</source>
        <translation>账号已封禁</translation>
    </message>
    <message>
        <source>账号登录态异常</source>
        <translation>账号登录态异常</translation>
    </message>
    <message>
        <source>账号状态异常（%1）</source>
        <comment>chat blocked</comment>
        <translation>账号状态异常（%1）</translation>
    </message>
    <message>
        <source>账号当前离线</source>
        <comment>blocked action</comment>
        <translation>账号当前离线</translation>
    </message>
    <message>
        <source>账号已过期</source>
        <comment>blocked action</comment>
        <translation>账号已过期</translation>
    </message>
    <message>
        <source>账号处于欠费状态</source>
        <comment>blocked action</comment>
        <translation>账号处于欠费状态</translation>
    </message>
    <message>
        <source>账号已封禁</source>
        <comment>blocked action</comment>
        <translation>账号已封禁</translation>
    </message>
    <message>
        <source>账号登录态异常</source>
        <comment>blocked action</comment>
        <translation>账号登录态异常</translation>
    </message>
    <message>
        <source>账号状态异常（%1）</source>
        <comment>blocked action</comment>
        <translation>账号状态异常（%1）</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>刚刚</translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation>%1 分钟前</translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation>%1 小时前</translation>
    </message>
    <message>
        <source>%1 天前</source>
        <translation>%1 天前</translation>
    </message>
    <message>
        <source>已配置</source>
        <translation>已配置</translation>
    </message>
    <message>
        <source>云端已配置</source>
        <translation>云端已配置</translation>
    </message>
    <message>
        <source>未配置</source>
        <translation>未配置</translation>
    </message>
    <message>
        <source>企业账号</source>
        <translation>企业账号</translation>
    </message>
    <message>
        <source>普通账号</source>
        <translation>普通账号</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>昵称</source>
        <translation>昵称</translation>
    </message>
    <message>
        <source>个性签名</source>
        <translation>个性签名</translation>
    </message>
    <message>
        <source>网站链接</source>
        <translation>网站链接</translation>
    </message>
    <message>
        <source>联系邮箱</source>
        <translation>联系邮箱</translation>
    </message>
    <message>
        <source>账号资料</source>
        <translation>账号资料</translation>
    </message>
    <message>
        <source>无法移动到顶置区域，请先取消其他账号的顶置</source>
        <translation>无法移动到顶置区域，请先取消其他账号的顶置</translation>
    </message>
    <message>
        <source>顶置账号无法拖动，请先取消顶置</source>
        <translation>顶置账号无法拖动，请先取消顶置</translation>
    </message>
    <message>
        <source>墨西哥</source>
        <translation>墨西哥</translation>
    </message>
    <message>
        <source>巴西</source>
        <translation>巴西</translation>
    </message>
    <message>
        <source>印度</source>
        <translation>印度</translation>
    </message>
    <message>
        <source>俄罗斯</source>
        <translation>俄罗斯</translation>
    </message>
    <message>
        <source>阿联酋</source>
        <translation>阿联酋</translation>
    </message>
    <message>
        <source>沙特阿拉伯</source>
        <translation>沙特阿拉伯</translation>
    </message>
    <message>
        <source>新西兰</source>
        <translation>新西兰</translation>
    </message>
    <message>
        <source>荷兰</source>
        <translation>荷兰</translation>
    </message>
    <message>
        <source>土耳其</source>
        <translation>土耳其</translation>
    </message>
    <message>
        <source>波兰</source>
        <translation>波兰</translation>
    </message>
    <message>
        <source>葡萄牙</source>
        <translation>葡萄牙</translation>
    </message>
    <message>
        <source>阿根廷</source>
        <translation>阿根廷</translation>
    </message>
    <message>
        <source>哥伦比亚</source>
        <translation>哥伦比亚</translation>
    </message>
    <message>
        <source>埃及</source>
        <translation>埃及</translation>
    </message>
    <message>
        <source>南非</source>
        <translation>南非</translation>
    </message>
    <message>
        <source>柬埔寨</source>
        <translation>柬埔寨</translation>
    </message>
    <message>
        <source>中国香港</source>
        <translation>中国香港</translation>
    </message>
</context>
<context>
    <name>AccountRules</name>
    <message>
        <source>账号名称: </source>
        <translation>账号名称: </translation>
    </message>
    <message>
        <source>邮箱: </source>
        <translation>邮箱: </translation>
    </message>
    <message>
        <source>地区: </source>
        <translation>地区: </translation>
    </message>
    <message>
        <source>状态: </source>
        <translation>状态: </translation>
    </message>
    <message>
        <source>当前账号</source>
        <translation>当前账号</translation>
    </message>
    <message>
        <source> 当前不可执行该操作：</source>
        <translation> 当前不可执行该操作：</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>当前用户已注销</source>
        <translation>当前用户已注销</translation>
    </message>
    <message>
        <source>不可聊天</source>
        <translation>不可聊天</translation>
    </message>
    <message>
        <source>当前账号不可打开聊天面板</source>
        <translation>当前账号不可打开聊天面板</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>已禁用</source>
        <translation>已禁用</translation>
    </message>
    <message>
        <source>代理</source>
        <translation>代理</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>请输入用户名</translation>
    </message>
    <message>
        <source>用户名最多 30 个字符</source>
        <translation>用户名最多 30 个字符</translation>
    </message>
    <message>
        <source>用户名只能包含字母、数字、下划线和点</source>
        <translation>用户名只能包含字母、数字、下划线和点</translation>
    </message>
    <message>
        <source>请输入昵称</source>
        <translation>请输入昵称</translation>
    </message>
    <message>
        <source>昵称最多 30 个字符</source>
        <translation>昵称最多 30 个字符</translation>
    </message>
    <message>
        <source>请输入有效的邮箱地址</source>
        <translation>请输入有效的邮箱地址</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>以下资料未更新成功：%1</source>
        <translation>以下资料未更新成功：%1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>、</translation>
    </message>
    <message>
        <source>部分资料更新失败，请稍后重试</source>
        <translation>部分资料更新失败，请稍后重试</translation>
    </message>
</context>
<context>
    <name>ApiService</name>
    <message>
        <source>服务器响应内容过大，已停止接收</source>
        <translation>服务器响应内容过大，已停止接收</translation>
    </message>
    <message>
        <source>网络连接失败</source>
        <translation>网络连接失败</translation>
    </message>
    <message>
        <source>更新个人信息失败</source>
        <translation>更新个人信息失败</translation>
    </message>
    <message>
        <source>更新偏好设置失败</source>
        <translation>更新偏好设置失败</translation>
    </message>
</context>
<context>
    <name>AppConnectivity</name>
    <message>
        <source>请求成功</source>
        <translation>请求成功</translation>
    </message>
    <message>
        <source>连接超时</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>服务器响应超时</source>
        <translation>服务器响应超时</translation>
    </message>
    <message>
        <source>请求发送超时</source>
        <translation>请求发送超时</translation>
    </message>
    <message>
        <source>登录鉴权失效</source>
        <translation>登录鉴权失效</translation>
    </message>
    <message>
        <source>服务端异常</source>
        <translation>服务端异常</translation>
    </message>
    <message>
        <source>网络连接不可用</source>
        <translation>网络连接不可用</translation>
    </message>
</context>
<context>
    <name>AppConnectivityProvider</name>
    <message>
        <source>网络正常</source>
        <translation>网络正常</translation>
    </message>
    <message>
        <source>网络已断开</source>
        <translation>网络已断开</translation>
    </message>
    <message>
        <source>服务不可用</source>
        <translation>服务不可用</translation>
    </message>
    <message>
        <source>登录已失效</source>
        <translation>登录已失效</translation>
    </message>
    <message>
        <source>%1（%2: %3）</source>
        <translation>%1（%2: %3）</translation>
    </message>
</context>
<context>
    <name>AppSettings</name>
    <message>
        <source>默认提示音</source>
        <translation>默认提示音</translation>
    </message>
    <message>
        <source>经典通知提示音</source>
        <translation>经典通知提示音</translation>
    </message>
    <message>
        <source>钟声提示音</source>
        <translation>钟声提示音</translation>
    </message>
    <message>
        <source>悦耳的钟声提醒</source>
        <translation>悦耳的钟声提醒</translation>
    </message>
    <message>
        <source>消息提示音</source>
        <translation>消息提示音</translation>
    </message>
    <message>
        <source>欢快的消息提示</source>
        <translation>欢快的消息提示</translation>
    </message>
    <message>
        <source>升级提示音</source>
        <translation>升级提示音</translation>
    </message>
    <message>
        <source>游戏风格的升级提示</source>
        <translation>游戏风格的升级提示</translation>
    </message>
    <message>
        <source>柔和提示音</source>
        <translation>柔和提示音</translation>
    </message>
    <message>
        <source>温和不打扰</source>
        <translation>温和不打扰</translation>
    </message>
    <message>
        <source>清脆提示音</source>
        <translation>清脆提示音</translation>
    </message>
    <message>
        <source>简短清晰</source>
        <translation>简短清晰</translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message>
        <source>设置已保存</source>
        <translation>设置已保存</translation>
    </message>
    <message>
        <source>退出登录？</source>
        <translation>退出登录？</translation>
    </message>
    <message>
        <source>退出后需要重新登录才能继续在此窗口处理私信。</source>
        <translation>退出后需要重新登录才能继续在此窗口处理私信。</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>删除会话？</source>
        <translation>删除会话？</translation>
    </message>
    <message>
        <source>该会话及其消息将从工作台中移除，此操作无法撤销。</source>
        <translation>该会话及其消息将从工作台中移除，此操作无法撤销。</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>打开新的工作区？</source>
        <translation>打开新的工作区？</translation>
    </message>
    <message>
        <source>将打开一个独立登录的新窗口。</source>
        <translation>将打开一个独立登录的新窗口。</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Ravovod 客服工作台</source>
        <translation>Ravovod 客服工作台</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>正在保存...</source>
        <translation>正在保存...</translation>
    </message>
    <message>
        <source>您好！下单时输入优惠码 SAVE20 可享 8 折优惠。</source>
        <translation>您好！下单时输入优惠码 SAVE20 可享 8 折优惠。</translation>
    </message>
    <message>
        <source>加我 WhatsApp +1 555 0100，价格更优惠</source>
        <translation>加我 WhatsApp +1 555 0100，价格更优惠</translation>
    </message>
    <message>
        <source>缺少消息 ID：举报页不会附带引用消息</source>
        <translation>缺少消息 ID：举报页不会附带引用消息</translation>
    </message>
    <message>
        <source>陈米娅</source>
        <translation>陈米娅</translation>
    </message>
    <message>
        <source>对方账号不可用</source>
        <translation>对方账号不可用</translation>
    </message>
</context>
<context>
    <name>CSConversationSearchCandidate</name>
    <message>
        <source>关系待确认</source>
        <translation>关系待确认</translation>
    </message>
    <message>
        <source>访客</source>
        <translation>访客</translation>
    </message>
    <message>
        <source>已取关</source>
        <translation>已取关</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>互关</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>已关注</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>粉丝</translation>
    </message>
</context>
<context>
    <name>ChatImage</name>
    <message>
        <source>图片不能超过 25MB，请压缩或更换图片</source>
        <translation>图片不能超过 25MB，请压缩或更换图片</translation>
    </message>
    <message>
        <source>无法识别该图片格式，请换一张 JPG/PNG/WEBP/GIF 图片</source>
        <translation>无法识别该图片格式，请换一张 JPG/PNG/WEBP/GIF 图片</translation>
    </message>
    <message>
        <source>图片压缩后仍超过发送限制，请更换图片</source>
        <translation>图片压缩后仍超过发送限制，请更换图片</translation>
    </message>
</context>
<context>
    <name>ChatSendFailure</name>
    <message>
        <source>账号状态异常或被限制收发消息，请在 TikTok 内申诉或更换账号</source>
        <translation>账号状态异常或被限制收发消息，请在 TikTok 内申诉或更换账号</translation>
    </message>
    <message>
        <source>登录态失效，请刷新账号连接后重试</source>
        <translation>登录态失效，请刷新账号连接后重试</translation>
    </message>
    <message>
        <source>会话不存在或已失效，请刷新会话后重新发起</source>
        <translation>会话不存在或已失效，请刷新会话后重新发起</translation>
    </message>
    <message>
        <source>会话信息异常或已过期，请刷新会话后重试</source>
        <translation>会话信息异常或已过期，请刷新会话后重试</translation>
    </message>
    <message>
        <source>当前客户端版本不支持该操作，请升级后重试</source>
        <translation>当前客户端版本不支持该操作，请升级后重试</translation>
    </message>
    <message>
        <source>TikTok 服务暂时繁忙，请稍后重试</source>
        <translation>TikTok 服务暂时繁忙，请稍后重试</translation>
    </message>
    <message>
        <source>设备未绑定该账号，请在 TikTok App 内重新登录</source>
        <translation>设备未绑定该账号，请在 TikTok App 内重新登录</translation>
    </message>
    <message>
        <source>内容可能触发社区准则或风控拦截，请修改内容或降低频率后重试</source>
        <translation>内容可能触发社区准则或风控拦截，请修改内容或降低频率后重试</translation>
    </message>
    <message>
        <source>内容可能触发社区准则或风控拦截，可点击失败消息下方的“申诉”提交复核；请勿重复发送相同内容</source>
        <translation>内容可能触发社区准则或风控拦截，可点击失败消息下方的“申诉”提交复核；请勿重复发送相同内容</translation>
    </message>
    <message>
        <source>对方尚未接受消息请求，接受前只能发送一条，请等待对方接受</source>
        <translation>对方尚未接受消息请求，接受前只能发送一条，请等待对方接受</translation>
    </message>
    <message>
        <source>对方已限制或拉黑当前账号，无法继续发送</source>
        <translation>对方已限制或拉黑当前账号，无法继续发送</translation>
    </message>
    <message>
        <source>对方已关闭私信权限，无法接收消息；请对方在 TikTok 设置中开启私信后再发（仅影响该会话）</source>
        <translation>对方已关闭私信权限，无法接收消息；请对方在 TikTok 设置中开启私信后再发（仅影响该会话）</translation>
    </message>
    <message>
        <source>当前账号不在该群聊中</source>
        <translation>当前账号不在该群聊中</translation>
    </message>
    <message>
        <source>已超过撤回时限，无法撤回</source>
        <translation>已超过撤回时限，无法撤回</translation>
    </message>
    <message>
        <source>发送过于频繁，请等待 1–2 秒后再发送</source>
        <translation>发送过于频繁，请等待 1–2 秒后再发送</translation>
    </message>
    <message>
        <source>消息不存在或尚未同步，请刷新会话</source>
        <translation>消息不存在或尚未同步，请刷新会话</translation>
    </message>
    <message>
        <source>请求重复或已过期，请刷新会话后重试</source>
        <translation>请求重复或已过期，请刷新会话后重试</translation>
    </message>
    <message>
        <source>置顶消息数量已超限，请先取消其它置顶</source>
        <translation>置顶消息数量已超限，请先取消其它置顶</translation>
    </message>
    <message>
        <source>账号业务权限不足，请检查账号权限</source>
        <translation>账号业务权限不足，请检查账号权限</translation>
    </message>
    <message>
        <source>发送请求失败，请检查私信连接后重试</source>
        <translation>发送请求失败，请检查私信连接后重试</translation>
    </message>
    <message>
        <source>发送失败，请刷新会话后重试</source>
        <translation>发送失败，请刷新会话后重试</translation>
    </message>
    <message>
        <source>申诉</source>
        <translation>申诉</translation>
    </message>
</context>
<context>
    <name>ChatUserProfile</name>
    <message>
        <source>访客</source>
        <translation>访客</translation>
    </message>
    <message>
        <source>已取关</source>
        <translation>已取关</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>互关</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>已关注</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>粉丝</translation>
    </message>
    <message>
        <source>关系待确认</source>
        <translation>关系待确认</translation>
    </message>
    <message>
        <source>该会话用户已被注销，暂不可发送消息</source>
        <translation>该会话用户已被注销，暂不可发送消息</translation>
    </message>
</context>
<context>
    <name>ConversationStore</name>
    <message>
        <source>accountId 不能为空</source>
        <translation>accountId 不能为空</translation>
    </message>
    <message>
        <source>目标用户 UID 不能为空</source>
        <translation>目标用户 UID 不能为空</translation>
    </message>
    <message>
        <source>创建会话成功，但未返回会话数据</source>
        <translation>创建会话成功，但未返回会话数据</translation>
    </message>
    <message>
        <source>创建会话结果缺少 conversation_id</source>
        <translation>创建会话结果缺少 conversation_id</translation>
    </message>
    <message>
        <source>创建会话成功，但本地未能接管新会话快照</source>
        <translation>创建会话成功，但本地未能接管新会话快照</translation>
    </message>
    <message>
        <source>未能定位已有会话</source>
        <translation>未能定位已有会话</translation>
    </message>
    <message>
        <source>创建会话成功，但未能定位到新会话</source>
        <translation>创建会话成功，但未能定位到新会话</translation>
    </message>
    <message>
        <source>删除会话失败</source>
        <translation>删除会话失败</translation>
    </message>
    <message>
        <source>举报参数不完整</source>
        <translation>举报参数不完整</translation>
    </message>
    <message>
        <source>当前关系卡片缺少 TikTok UID，暂时无法创建私信会话</source>
        <translation>当前关系卡片缺少 TikTok UID，暂时无法创建私信会话</translation>
    </message>
    <message>
        <source>当前会话缺少可批准的消息请求上下文，请先刷新会话列表后重试</source>
        <translation>当前会话缺少可批准的消息请求上下文，请先刷新会话列表后重试</translation>
    </message>
    <message>
        <source>当前会话缺少可删除的消息请求上下文，请先刷新会话列表后重试</source>
        <translation>当前会话缺少可删除的消息请求上下文，请先刷新会话列表后重试</translation>
    </message>
    <message>
        <source>加载会话失败</source>
        <translation>加载会话失败</translation>
    </message>
</context>
<context>
    <name>DesktopActions</name>
    <message>
        <source>无法打开链接：系统中没有可以打开它的浏览器或程序</source>
        <translation>无法打开链接：系统中没有可以打开它的浏览器或程序</translation>
    </message>
</context>
<context>
    <name>DesktopAlerts</name>
    <message>
        <source>收到一条图片/贴纸消息</source>
        <translation>收到一条图片/贴纸消息</translation>
    </message>
    <message>
        <source>收到一条视频消息</source>
        <translation>收到一条视频消息</translation>
    </message>
    <message>
        <source>收到一条语音消息</source>
        <translation>收到一条语音消息</translation>
    </message>
    <message>
        <source>收到一条文件消息</source>
        <translation>收到一条文件消息</translation>
    </message>
    <message>
        <source>你收到了一条新私信</source>
        <translation>你收到了一条新私信</translation>
    </message>
    <message>
        <source>账号 %1</source>
        <translation>账号 %1</translation>
    </message>
    <message>
        <source>新消息提醒</source>
        <translation>新消息提醒</translation>
    </message>
    <message>
        <source>%1 发来新私信</source>
        <translation>%1 发来新私信</translation>
    </message>
    <message>
        <source>收到新的 TikTok 私信</source>
        <translation>收到新的 TikTok 私信</translation>
    </message>
    <message>
        <source>%1 在离线期间发来私信</source>
        <translation>%1 在离线期间发来私信</translation>
    </message>
    <message>
        <source>离线期间收到新的 TikTok 私信</source>
        <translation>离线期间收到新的 TikTok 私信</translation>
    </message>
    <message>
        <source> · 本会话还有 %1 条未读消息</source>
        <translation> · 本会话还有 %1 条未读消息</translation>
    </message>
</context>
<context>
    <name>DesktopResourceProxyService</name>
    <message>
        <source>正在检测资源出口...</source>
        <translation>正在检测资源出口...</translation>
    </message>
    <message>
        <source>未检测到可用的本地代理出口</source>
        <translation>未检测到可用的本地代理出口</translation>
    </message>
    <message>
        <source>当前跟随%1</source>
        <translation>当前跟随%1</translation>
    </message>
    <message>
        <source>如果代理客户端已经开启，请确认它暴露了 HTTP 或 Mixed 端口，桌面端会自动探测并接管资源访问与工作台后端访问。</source>
        <translation>如果代理客户端已经开启，请确认它暴露了 HTTP 或 Mixed 端口，桌面端会自动探测并接管资源访问与工作台后端访问。</translation>
    </message>
    <message>
        <source>出口: %1</source>
        <translation>出口: %1</translation>
    </message>
    <message>
        <source>头像、贴纸、聊天缩略图、Google 翻译/Google 兜底，以及工作台后端 API / WebSocket 请求都会自动跟随这条出口访问，无需再依赖 TUN/全局模式。</source>
        <translation>头像、贴纸、聊天缩略图、Google 翻译/Google 兜底，以及工作台后端 API / WebSocket 请求都会自动跟随这条出口访问，无需再依赖 TUN/全局模式。</translation>
    </message>
</context>
<context>
    <name>DmLineRules</name>
    <message>
        <source>账号已封禁，无法连接 DM</source>
        <translation>账号已封禁，无法连接 DM</translation>
    </message>
    <message>
        <source>账号未激活，无法连接 DM</source>
        <translation>账号未激活，无法连接 DM</translation>
    </message>
    <message>
        <source>账号已离线，无法连接 DM</source>
        <translation>账号已离线，无法连接 DM</translation>
    </message>
    <message>
        <source>账号状态异常，无法连接 DM</source>
        <translation>账号状态异常，无法连接 DM</translation>
    </message>
    <message>
        <source>TikTok WebSocket 已连接（直连）</source>
        <translation>TikTok WebSocket 已连接（直连）</translation>
    </message>
</context>
<context>
    <name>HistoryLoader</name>
    <message>
        <source>WebSocket 未连接</source>
        <translation>WebSocket 未连接</translation>
    </message>
    <message>
        <source>WebSocket 请求超时</source>
        <translation>WebSocket 请求超时</translation>
    </message>
    <message>
        <source>加载消息失败</source>
        <translation>加载消息失败</translation>
    </message>
    <message>
        <source>会话历史加载失败，请稍后重试：</source>
        <translation>会话历史加载失败，请稍后重试：</translation>
    </message>
    <message>
        <source>加载更早消息失败，请稍后重试</source>
        <translation>加载更早消息失败，请稍后重试</translation>
    </message>
    <message>
        <source>没有更多可加载的历史消息</source>
        <translation>没有更多可加载的历史消息</translation>
    </message>
</context>
<context>
    <name>LiveChat</name>
    <message>
        <source>我</source>
        <translation>我</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>发送中</translation>
    </message>
    <message>
        <source>消息已撤回</source>
        <translation>消息已撤回</translation>
    </message>
    <message>
        <source>撤回失败</source>
        <translation>撤回失败</translation>
    </message>
    <message>
        <source>删除消息失败</source>
        <translation>删除消息失败</translation>
    </message>
    <message>
        <source>点赞结果待确认，请刷新会话</source>
        <translation>点赞结果待确认，请刷新会话</translation>
    </message>
    <message>
        <source>申诉参数不完整</source>
        <translation>申诉参数不完整</translation>
    </message>
    <message>
        <source>找不到该消息，请刷新会话后重试</source>
        <translation>找不到该消息，请刷新会话后重试</translation>
    </message>
    <message>
        <source>该消息当前不支持申诉</source>
        <translation>该消息当前不支持申诉</translation>
    </message>
    <message>
        <source>申诉提交失败：</source>
        <translation>申诉提交失败：</translation>
    </message>
    <message>
        <source>申诉提交失败，请稍后重试</source>
        <translation>申诉提交失败，请稍后重试</translation>
    </message>
    <message>
        <source>图片不能超过 700KB</source>
        <translation>图片不能超过 700KB</translation>
    </message>
    <message>
        <source>语音源文件不能超过 10MB</source>
        <translation>语音源文件不能超过 10MB</translation>
    </message>
    <message>
        <source>发送媒体消息失败</source>
        <translation>发送媒体消息失败</translation>
    </message>
    <message>
        <source>等待 TikTok 服务器确认</source>
        <comment>media</comment>
        <translation>等待 TikTok 服务器确认</translation>
    </message>
    <message>
        <source>结果待确认，请刷新核对</source>
        <translation>结果待确认，请刷新核对</translation>
    </message>
    <message>
        <source>消息发送失败</source>
        <translation>消息发送失败</translation>
    </message>
    <message>
        <source>结果待确认，请刷新核对，不要重复发送</source>
        <translation>结果待确认，请刷新核对，不要重复发送</translation>
    </message>
    <message>
        <source>消息已提交但结果待确认，请刷新会话核对</source>
        <comment>send</comment>
        <translation>消息已提交但结果待确认，请刷新会话核对</translation>
    </message>
    <message>
        <source>等待 TikTok 服务器确认</source>
        <translation>等待 TikTok 服务器确认</translation>
    </message>
    <message>
        <source>发送结果待确认，请刷新会话核对，不要重复发送</source>
        <translation>发送结果待确认，请刷新会话核对，不要重复发送</translation>
    </message>
    <message>
        <source>消息发送失败：</source>
        <translation>消息发送失败：</translation>
    </message>
    <message>
        <source>重发参数不完整，请刷新会话后重试</source>
        <translation>重发参数不完整，请刷新会话后重试</translation>
    </message>
    <message>
        <source>消息已不在当前会话缓存中，请刷新会话后重试</source>
        <translation>消息已不在当前会话缓存中，请刷新会话后重试</translation>
    </message>
    <message>
        <source>消息状态已变化，请刷新会话后重试</source>
        <translation>消息状态已变化，请刷新会话后重试</translation>
    </message>
    <message>
        <source>该消息类型不支持直接重发，请重新选择文件发送</source>
        <translation>该消息类型不支持直接重发，请重新选择文件发送</translation>
    </message>
    <message>
        <source>该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容</source>
        <translation>该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容</translation>
    </message>
    <message>
        <source>消息重发失败</source>
        <translation>消息重发失败</translation>
    </message>
    <message>
        <source>消息已提交，等待 TikTok 服务器确认</source>
        <translation>消息已提交，等待 TikTok 服务器确认</translation>
    </message>
    <message>
        <source>消息已提交但结果待确认，请刷新会话核对</source>
        <comment>resend</comment>
        <translation>消息已提交但结果待确认，请刷新会话核对</translation>
    </message>
    <message>
        <source>重发结果待确认，请刷新会话核对，不要重复发送</source>
        <translation>重发结果待确认，请刷新会话核对，不要重复发送</translation>
    </message>
    <message>
        <source>消息重发失败：</source>
        <translation>消息重发失败：</translation>
    </message>
    <message>
        <source>应用退出时仍在发送，请确认后重发</source>
        <translation>应用退出时仍在发送，请确认后重发</translation>
    </message>
    <message>
        <source>消息未发出：后台没有这次发送的记录，可以重发</source>
        <translation>消息未发出：后台没有这次发送的记录，可以重发</translation>
    </message>
    <message>
        <source>消息未发出，可以重发</source>
        <translation>消息未发出，可以重发</translation>
    </message>
</context>
<context>
    <name>LoginErrorHandling</name>
    <message>
        <source>请先完成滑动验证</source>
        <translation>请先完成滑动验证</translation>
    </message>
    <message>
        <source>验证码已失效，请重新验证</source>
        <translation>验证码已失效，请重新验证</translation>
    </message>
    <message>
        <source>账号已被临时锁定，请稍后再试</source>
        <translation>账号已被临时锁定，请稍后再试</translation>
    </message>
    <message>
        <source>当前网络环境访问受限</source>
        <translation>当前网络环境访问受限</translation>
    </message>
    <message>
        <source>账号状态异常，请联系管理员</source>
        <comment>refusal type</comment>
        <translation>账号状态异常，请联系管理员</translation>
    </message>
    <message>
        <source>用户名或密码错误</source>
        <translation>用户名或密码错误</translation>
    </message>
    <message>
        <source>登录失败，请稍后重试</source>
        <comment>refusal type</comment>
        <translation>登录失败，请稍后重试</translation>
    </message>
    <message>
        <source>用户名或密码错误，请重试</source>
        <translation>用户名或密码错误，请重试</translation>
    </message>
    <message>
        <source>账号已被锁定，请稍后再试</source>
        <translation>账号已被锁定，请稍后再试</translation>
    </message>
    <message>
        <source>IP地址被限制，请联系管理员</source>
        <translation>IP地址被限制，请联系管理员</translation>
    </message>
    <message>
        <source>账号状态异常，请联系管理员</source>
        <comment>keyword</comment>
        <translation>账号状态异常，请联系管理员</translation>
    </message>
    <message>
        <source>验证码验证失败，请重试</source>
        <translation>验证码验证失败，请重试</translation>
    </message>
    <message>
        <source>网络连接失败，请检查网络设置</source>
        <translation>网络连接失败，请检查网络设置</translation>
    </message>
    <message>
        <source>请求超时，请稍后重试</source>
        <translation>请求超时，请稍后重试</translation>
    </message>
    <message>
        <source>登录失败，请稍后重试</source>
        <comment>keyword</comment>
        <translation>登录失败，请稍后重试</translation>
    </message>
    <message>
        <source>约%1小时</source>
        <translation>约%1小时</translation>
    </message>
    <message>
        <source>约%1分钟</source>
        <translation>约%1分钟</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>请联系系统管理员</source>
        <translation>请联系系统管理员</translation>
    </message>
    <message>
        <source>由于多次登录失败，账号已被临时锁定，请%1后再试</source>
        <translation>由于多次登录失败，账号已被临时锁定，请%1后再试</translation>
    </message>
    <message>
        <source>账号已被锁定</source>
        <translation>账号已被锁定</translation>
    </message>
    <message>
        <source>IP地址被限制</source>
        <translation>IP地址被限制</translation>
    </message>
    <message>
        <source>账号状态异常</source>
        <translation>账号状态异常</translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation>登录失败</translation>
    </message>
    <message>
        <source>系统错误</source>
        <translation>系统错误</translation>
    </message>
    <message>
        <source>是否重新尝试登录？</source>
        <translation>是否重新尝试登录？</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - 客服工作台</translation>
    </message>
</context>
<context>
    <name>MessagePlaceholder</name>
    <message>
        <source>[图片]</source>
        <translation>[图片]</translation>
    </message>
    <message>
        <source>[表情]</source>
        <translation>[表情]</translation>
    </message>
    <message>
        <source>[视频]</source>
        <translation>[视频]</translation>
    </message>
    <message>
        <source>[语音]</source>
        <translation>[语音]</translation>
    </message>
    <message>
        <source>[非文本消息]</source>
        <translation>[非文本消息]</translation>
    </message>
</context>
<context>
    <name>NotificationCenter</name>
    <message>
        <source>TikTok 私信</source>
        <translation>TikTok 私信</translation>
    </message>
    <message>
        <source>有 %1 条未读私信</source>
        <translation>有 %1 条未读私信</translation>
    </message>
    <message>
        <source>TikTok账号消息</source>
        <translation>TikTok账号消息</translation>
    </message>
    <message>
        <source>主管消息</source>
        <translation>主管消息</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>系统消息</translation>
    </message>
</context>
<context>
    <name>NotificationService</name>
    <message>
        <source>打开消息</source>
        <translation>打开消息</translation>
    </message>
    <message>
        <source>新消息提醒</source>
        <translation>新消息提醒</translation>
    </message>
    <message>
        <source>你收到了一条新消息</source>
        <translation>你收到了一条新消息</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>通知功能可用，当前提示音：%1</source>
        <translation>通知功能可用，当前提示音：%1</translation>
    </message>
    <message>
        <source>通知功能可用。</source>
        <translation>通知功能可用。</translation>
    </message>
    <message>
        <source>测试通知</source>
        <translation>测试通知</translation>
    </message>
    <message numerus="yes">
        <source>%n 条新消息</source>
        <translation><numerusform>%n 条新消息</numerusform></translation>
    </message>
</context>
<context>
    <name>PasswordStrength</name>
    <message>
        <source>弱（常见密码）</source>
        <translation>弱（常见密码）</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>弱</translation>
    </message>
    <message>
        <source>中等</source>
        <translation>中等</translation>
    </message>
    <message>
        <source>强</source>
        <translation>强</translation>
    </message>
</context>
<context>
    <name>ProxyRoute</name>
    <message>
        <source>应用全局代理</source>
        <translation>应用全局代理</translation>
    </message>
    <message>
        <source>Windows 系统代理</source>
        <translation>Windows 系统代理</translation>
    </message>
    <message>
        <source>环境变量代理</source>
        <translation>环境变量代理</translation>
    </message>
    <message>
        <source>WinHTTP 代理</source>
        <translation>WinHTTP 代理</translation>
    </message>
    <message>
        <source>自动探测到的本地代理端口</source>
        <translation>自动探测到的本地代理端口</translation>
    </message>
</context>
<context>
    <name>RelationshipRecords</name>
    <message>
        <source>未知用户</source>
        <translation>未知用户</translation>
    </message>
</context>
<context>
    <name>SessionService</name>
    <message>
        <source>获取会话列表失败: 账号数据格式错误</source>
        <translation>获取会话列表失败: 账号数据格式错误</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>工作台已在运行，但未能把它的窗口调到前面</source>
        <translation>工作台已在运行，但未能把它的窗口调到前面</translation>
    </message>
</context>
<context>
    <name>SystemMonitor</name>
    <message>
        <source>等待系统监控完成首次采样</source>
        <translation>等待系统监控完成首次采样</translation>
    </message>
    <message>
        <source>监控不可用</source>
        <translation>监控不可用</translation>
    </message>
    <message>
        <source>系统异常</source>
        <translation>系统异常</translation>
    </message>
    <message>
        <source>部分服务异常</source>
        <translation>部分服务异常</translation>
    </message>
    <message>
        <source>正常运行</source>
        <translation>正常运行</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>过高</source>
        <translation>过高</translation>
    </message>
</context>
<context>
    <name>TikTokNotice</name>
    <message>
        <source>%1 发来一条通知</source>
        <translation>%1 发来一条通知</translation>
    </message>
    <message>
        <source>%1 点赞了你的内容</source>
        <translation>%1 点赞了你的内容</translation>
    </message>
    <message>
        <source>%1 评论了你的内容</source>
        <translation>%1 评论了你的内容</translation>
    </message>
    <message>
        <source>%1 回复了你的评论</source>
        <translation>%1 回复了你的评论</translation>
    </message>
    <message>
        <source>%1 提及了你</source>
        <translation>%1 提及了你</translation>
    </message>
    <message>
        <source>%1 关注了你</source>
        <translation>%1 关注了你</translation>
    </message>
    <message>
        <source>收到一条 TikTok 通知 通知</source>
        <translation>收到一条 TikTok 通知 通知</translation>
    </message>
    <message>
        <source>收到一条 TikTok 点赞 通知</source>
        <translation>收到一条 TikTok 点赞 通知</translation>
    </message>
    <message>
        <source>收到一条 TikTok 评论 通知</source>
        <translation>收到一条 TikTok 评论 通知</translation>
    </message>
    <message>
        <source>收到一条 TikTok 回复 通知</source>
        <translation>收到一条 TikTok 回复 通知</translation>
    </message>
    <message>
        <source>收到一条 TikTok 提及 通知</source>
        <translation>收到一条 TikTok 提及 通知</translation>
    </message>
    <message>
        <source>收到一条 TikTok 关注 通知</source>
        <translation>收到一条 TikTok 关注 通知</translation>
    </message>
    <message>
        <source>收到 TikTok 通知</source>
        <translation>收到 TikTok 通知</translation>
    </message>
    <message>
        <source>TikTok 用户</source>
        <translation>TikTok 用户</translation>
    </message>
    <message>
        <source>用户 %1</source>
        <translation>用户 %1</translation>
    </message>
    <message>
        <source>，目标：%1</source>
        <translation>，目标：%1</translation>
    </message>
</context>
<context>
    <name>TranslationSettings</name>
    <message>
        <source>自动检测</source>
        <translation>自动检测</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>英语</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>日语</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>韩语</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>西班牙语</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>葡萄牙语</source>
        <translation>葡萄牙语</translation>
    </message>
    <message>
        <source>法语</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>德语</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>泰语</source>
        <translation>泰语</translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>越南语</translation>
    </message>
    <message>
        <source>印尼语</source>
        <translation>印尼语</translation>
    </message>
    <message>
        <source>阿拉伯语</source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>俄语</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>AI 翻译</source>
        <translation>AI 翻译</translation>
    </message>
    <message>
        <source>使用服务端用户 AI 配置</source>
        <translation>使用服务端用户 AI 配置</translation>
    </message>
    <message>
        <source>Google 翻译</source>
        <translation>Google 翻译</translation>
    </message>
    <message>
        <source>无需本地密钥；需可访问 Google</source>
        <translation>无需本地密钥；需可访问 Google</translation>
    </message>
    <message>
        <source>百度翻译</source>
        <translation>百度翻译</translation>
    </message>
    <message>
        <source>需要配置 AppID 和密钥</source>
        <translation>需要配置 AppID 和密钥</translation>
    </message>
    <message>
        <source>有道翻译</source>
        <translation>有道翻译</translation>
    </message>
    <message>
        <source>需要配置 AppKey 和密钥</source>
        <translation>需要配置 AppKey 和密钥</translation>
    </message>
    <message>
        <source>DeepL 翻译</source>
        <translation>DeepL 翻译</translation>
    </message>
    <message>
        <source>需要配置 API Key</source>
        <translation>需要配置 API Key</translation>
    </message>
    <message>
        <source>自定义翻译引擎</source>
        <translation>自定义翻译引擎</translation>
    </message>
</context>
<context>
    <name>UpdateProvider</name>
    <message>
        <source>没有可用的更新信息</source>
        <translation>没有可用的更新信息</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source>安装失败</source>
        <translation>安装失败</translation>
    </message>
    <message>
        <source>最新</source>
        <translation>最新</translation>
    </message>
    <message>
        <source>有新版本</source>
        <translation>有新版本</translation>
    </message>
    <message>
        <source>有新版本 %1</source>
        <translation>有新版本 %1</translation>
    </message>
    <message>
        <source>检查失败</source>
        <translation>检查失败</translation>
    </message>
    <message>
        <source>尚未检查更新</source>
        <translation>尚未检查更新</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>检查更新失败</translation>
    </message>
    <message>
        <source>检查更新失败：%1</source>
        <translation>检查更新失败：%1</translation>
    </message>
</context>
<context>
    <name>UpdateService</name>
    <message>
        <source>更新文件不存在</source>
        <translation>更新文件不存在</translation>
    </message>
    <message>
        <source>当前平台不支持应用内安装</source>
        <translation>当前平台不支持应用内安装</translation>
    </message>
    <message>
        <source>更新服务器 URL 未配置</source>
        <translation>更新服务器 URL 未配置</translation>
    </message>
    <message>
        <source>更新服务器地址无效</source>
        <translation>更新服务器地址无效</translation>
    </message>
    <message>
        <source>更新服务器必须使用 HTTPS</source>
        <translation>更新服务器必须使用 HTTPS</translation>
    </message>
    <message>
        <source>服务器返回错误: </source>
        <translation>服务器返回错误: </translation>
    </message>
    <message>
        <source>更新信息过大</source>
        <translation>更新信息过大</translation>
    </message>
    <message>
        <source>更新地址无效</source>
        <translation>更新地址无效</translation>
    </message>
    <message>
        <source>更新地址必须使用 HTTPS</source>
        <translation>更新地址必须使用 HTTPS</translation>
    </message>
    <message>
        <source>下载失败: </source>
        <translation>下载失败: </translation>
    </message>
    <message>
        <source>更新包超过大小上限</source>
        <translation>更新包超过大小上限</translation>
    </message>
    <message>
        <source>更新下载超时</source>
        <translation>更新下载超时</translation>
    </message>
    <message>
        <source>更新信息缺少 MD5，无法校验更新包</source>
        <translation>更新信息缺少 MD5，无法校验更新包</translation>
    </message>
    <message>
        <source>文件校验失败：MD5 不匹配</source>
        <translation>文件校验失败：MD5 不匹配</translation>
    </message>
    <message>
        <source>当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。</source>
        <translation>当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。</translation>
    </message>
    <message>
        <source>本地没有可安装的更新包</source>
        <translation>本地没有可安装的更新包</translation>
    </message>
    <message>
        <source>请在主窗口中安装更新</source>
        <translation>请在主窗口中安装更新</translation>
    </message>
    <message>
        <source>更新包位置无效，已清除下载记录</source>
        <translation>更新包位置无效，已清除下载记录</translation>
    </message>
</context>
<context>
    <name>WebSocketProvider</name>
    <message>
        <source>已断开</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>连接中...</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>重连中... (%1s)</source>
        <translation>重连中... (%1s)</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>连接错误</translation>
    </message>
    <message>
        <source>WebSocket未连接</source>
        <translation>WebSocket未连接</translation>
    </message>
    <message>
        <source>WebSocket连接中...</source>
        <translation>WebSocket连接中...</translation>
    </message>
    <message>
        <source>WebSocket重连中... (%1s)</source>
        <translation>WebSocket重连中... (%1s)</translation>
    </message>
    <message>
        <source>WebSocket连接错误</source>
        <translation>WebSocket连接错误</translation>
    </message>
    <message>
        <source>WebSocket状态未知</source>
        <translation>WebSocket状态未知</translation>
    </message>
    <message>
        <source>延迟: %1ms</source>
        <translation>延迟: %1ms</translation>
    </message>
    <message>
        <source>已发送: %1</source>
        <translation>已发送: %1</translation>
    </message>
    <message>
        <source>已接收: %1</source>
        <translation>已接收: %1</translation>
    </message>
</context>
<context>
    <name>WindowRegistry</name>
    <message>
        <source>客服工作台 #%1</source>
        <translation>客服工作台 #%1</translation>
    </message>
</context>
<context>
    <name>WindowService</name>
    <message>
        <source>关闭当前工作台</source>
        <translation>关闭当前工作台</translation>
    </message>
    <message>
        <source>关闭应用</source>
        <translation>关闭应用</translation>
    </message>
    <message>
        <source>确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。</source>
        <translation>确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。</translation>
    </message>
    <message>
        <source>确定要退出应用吗？</source>
        <translation>确定要退出应用吗？</translation>
    </message>
    <message>
        <source>关闭工作台</source>
        <translation>关闭工作台</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>退出应用</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message numerus="yes">
        <source>%n 条消息仍在发送中，结果未知。关闭后它们会标为发送失败，重新打开后可确认并重发。</source>
        <translation><numerusform>%n 条消息仍在发送中，结果未知。关闭后它们会标为发送失败，重新打开后可确认并重发。</numerusform></translation>
    </message>
</context>
<context>
    <name>WorkstationNotice</name>
    <message>
        <source>系统消息</source>
        <translation>系统消息</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>主管消息</source>
        <translation>主管消息</translation>
    </message>
</context>
<context>
    <name>WorkstationNotices</name>
    <message>
        <source>系统</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>客服账号数据同步状态已更新</source>
        <translation>客服账号数据同步状态已更新</translation>
    </message>
    <message>
        <source>账号同步状态</source>
        <translation>账号同步状态</translation>
    </message>
    <message>
        <source>客服安全策略或账号状态已更新</source>
        <translation>客服安全策略或账号状态已更新</translation>
    </message>
    <message>
        <source>客服安全提醒</source>
        <translation>客服安全提醒</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>系统消息</translation>
    </message>
    <message>
        <source>欢迎使用Ravovod客服工作台！</source>
        <translation>欢迎使用Ravovod客服工作台！</translation>
    </message>
</context>
<context>
    <name>ZazIzoVIProvider</name>
    <message>
        <source>同步快照发现凭证需要刷新</source>
        <translation>同步快照发现凭证需要刷新</translation>
    </message>
    <message>
        <source>托管连接已在运行</source>
        <translation>托管连接已在运行</translation>
    </message>
    <message>
        <source>重试连接请求已提交</source>
        <translation>重试连接请求已提交</translation>
    </message>
    <message>
        <source>连接任务已提交</source>
        <translation>连接任务已提交</translation>
    </message>
    <message>
        <source>账号列表尚未初始化，暂时无法%1</source>
        <translation>账号列表尚未初始化，暂时无法%1</translation>
    </message>
    <message>
        <source>账号信息不存在，无法%1</source>
        <translation>账号信息不存在，无法%1</translation>
    </message>
    <message>
        <source>线路1刷新授权超时</source>
        <translation>线路1刷新授权超时</translation>
    </message>
    <message>
        <source>刷新授权超时，请重试</source>
        <translation>刷新授权超时，请重试</translation>
    </message>
    <message>
        <source>线路1正在刷新授权</source>
        <translation>线路1正在刷新授权</translation>
    </message>
    <message>
        <source>授权已刷新，正在重连线路1</source>
        <translation>授权已刷新，正在重连线路1</translation>
    </message>
    <message>
        <source>线路1刷新授权失败</source>
        <translation>线路1刷新授权失败</translation>
    </message>
    <message>
        <source>服务端要求刷新 access_key</source>
        <translation>服务端要求刷新 access_key</translation>
    </message>
    <message>
        <source>收到刷新凭证事件</source>
        <translation>收到刷新凭证事件</translation>
    </message>
    <message>
        <source>账号 ID 不能为空</source>
        <translation>账号 ID 不能为空</translation>
    </message>
    <message>
        <source>刷新私信连接</source>
        <translation>刷新私信连接</translation>
    </message>
    <message>
        <source>手动触发刷新</source>
        <translation>手动触发刷新</translation>
    </message>
    <message>
        <source>重试连接</source>
        <translation>重试连接</translation>
    </message>
    <message>
        <source>正在重试连接 TikTok WebSocket</source>
        <translation>正在重试连接 TikTok WebSocket</translation>
    </message>
    <message>
        <source>重试连接请求提交失败，请稍后重试</source>
        <translation>重试连接请求提交失败，请稍后重试</translation>
    </message>
    <message>
        <source>正在提交服务端授权采集任务</source>
        <translation>正在提交服务端授权采集任务</translation>
    </message>
    <message>
        <source>服务端授权采集任务已提交</source>
        <translation>服务端授权采集任务已提交</translation>
    </message>
    <message>
        <source>提交服务端授权采集失败: %1</source>
        <translation>提交服务端授权采集失败: %1</translation>
    </message>
    <message>
        <source>请检查服务端 Chromium、账号 Cookie、代理与网络环境</source>
        <translation>请检查服务端 Chromium、账号 Cookie、代理与网络环境</translation>
    </message>
    <message>
        <source>服务端授权采集超时，请检查服务端日志</source>
        <translation>服务端授权采集超时，请检查服务端日志</translation>
    </message>
    <message>
        <source>连接状态回流延迟，已回退到最近可用状态</source>
        <translation>连接状态回流延迟，已回退到最近可用状态</translation>
    </message>
    <message>
        <source>连接任务已提交，若长时间无状态可手动重试连接</source>
        <translation>连接任务已提交，若长时间无状态可手动重试连接</translation>
    </message>
    <message>
        <source>连接任务已提交，等待服务端状态回传</source>
        <translation>连接任务已提交，等待服务端状态回传</translation>
    </message>
</context>
<context>
    <name>ZirAdaDAVov</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - 客服工作台</translation>
    </message>
</context>
</TS>

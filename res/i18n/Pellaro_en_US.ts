<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
    <context>
        <name>App</name>
        <message>
            <source>中文</source>
            <translation>Chinese</translation>
        </message>
        <message>
            <source>英语</source>
            <translation>English</translation>
        </message>
        <message>
            <source>广东话</source>
            <translation>Cantonese</translation>
        </message>
        <message>
            <source>上海话</source>
            <translation>Shanghainese</translation>
        </message>
        <message>
            <source>闽南话</source>
            <translation>Minnanese</translation>
        </message>
        <message>
            <source>俄语</source>
            <translation>Russian</translation>
        </message>
        <message>
            <source>日语</source>
            <translation>Japanese</translation>
        </message>
        <message>
            <source>韩语</source>
            <translation>Korean</translation>
        </message>
        <message>
            <source>泰语</source>
            <translation>Thai</translation>
        </message>
        <message>
            <source>越南语</source>
            <translation>Vietnamese</translation>
        </message>
        <message>
            <source>未知错误</source>
            <translation>Unknown Error</translation>
        </message>
        <message>
            <source>Url参数错误</source>
            <translation>Invalid URL Parameter</translation>
        </message>
        <message>
            <source>请求参数错误</source>
            <translation>Invalid Request Parameter</translation>
        </message>
        <message>
            <source>设备不存在</source>
            <translation>Device Not Found</translation>
        </message>
        <message>
            <source>数据库错误</source>
            <translation>Database Error</translation>
        </message>
        <message>
            <source>用户不存在</source>
            <translation>User Not Found</translation>
        </message>
        <message>
            <source>用户已经存在</source>
            <translation>User Already Exists</translation>
        </message>
        <message>
            <source>短信验证码无效</source>
            <translation>Invalid SMS Verification Code</translation>
        </message>
        <message>
            <source>手机号不存在</source>
            <translation>The mobile phone number does not exist</translation>
        </message>
        <message>
            <source>手机号已注册</source>
            <translation>The mobile phone number has been registered</translation>
        </message>
        <message>
            <source>Email不存在</source>
            <translation>The email does not exist</translation>
        </message>
        <message>
            <source>Email已注册</source>
            <translation>The email has been registered</translation>
        </message>
        <message>
            <source>图形验证码不正确</source>
            <translation>The graphic verification code is incorrect</translation>
        </message>
        <message>
            <source>短信验证码不正确</source>
            <translation>The SMS verification code is incorrect</translation>
        </message>
        <message>
            <source>该App标题已存在</source>
            <translation>The app title already exists.</translation>
        </message>
        <message>
            <source>该用户新增加的App数量已超过系统限制</source>
            <translation>The number of newly added apps for this user has exceeded the system limit.</translation>
        </message>
        <message>
            <source>网络错误</source>
            <translation>Network Error</translation>
        </message>
        <message>
            <source>解析错误</source>
            <translation>Parsing Error</translation>
        </message>
        <message>
            <source>数据错误</source>
            <translation>Data Error</translation>
        </message>
        <message>
            <source>解密错误</source>
            <translation>Decryption Error</translation>
        </message>
        <message>
            <source>下载错误</source>
            <translation>Download Error</translation>
        </message>
        <message>
            <source>验权错误</source>
            <translation>Auth Error</translation>
        </message>
    </context>
    <context>
        <name>AppBar</name>
        <message>
            <source>Unpin</source>
            <translation>Unpin</translation>
        </message>
        <message>
            <source>Pin on top</source>
            <translation>Pin on top</translation>
        </message>
    </context>
    <context>
        <name>CopyableText</name>
        <message>
            <source>Cut</source>
            <translation>Cut</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Select All</source>
            <translation>Select All</translation>
        </message>
    </context>
    <context>
        <name>EditUrlDialog</name>
        <message>
            <source>弹出网页</source>
            <translation>Popup Web</translation>
        </message>
        <message>
            <source>弹出应用</source>
            <translation>Popup App</translation>
        </message>
        <message>
            <source>名称</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>请输入名称</source>
            <translation>Please name</translation>
        </message>
        <message>
            <source>网址</source>
            <translation>Url</translation>
        </message>
        <message>
            <source>应用</source>
            <translation>App</translation>
        </message>
        <message>
            <source>请输入网址</source>
            <translation>Please web url</translation>
        </message>
        <message>
            <source>请输入应用地址</source>
            <translation>Please app path</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>我的收藏</source>
            <translation>My Favorite</translation>
        </message>
        <message>
            <source>已安装的桌面快捷方式</source>
            <translation>Installed desktop shortcuts</translation>
        </message>
        <message>
            <source>此功能需要登录</source>
            <translation>Login to Use</translation>
        </message>
    </context>
    <context>
        <name>MainScreen</name>
        <message>
            <source>欢迎使用 Pellaro AI 语音鼠标</source>
            <translation>Welcome to the Pellaro AI voice mouse</translation>
        </message>
        <message>
            <source>版本 %1</source>
            <translation>Version %1</translation>
        </message>
        <message>
            <source>未知错误</source>
            <translation>Unknown Error</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Prompt</translation>
        </message>
        <message>
            <source>该功能只对注册用户开放，请去注册账号，初始注册用户送 500个银豆哦!</source>
            <translation>This feature is only available to registered users. Please register an account—new users will receive 500 silver beans as a welcome gift!</translation>
        </message>
        <message>
            <source>任务信息</source>
            <translation>Task info</translation>
        </message>
        <message>
            <source>恭喜你获得了</source>
            <translation>Congratulations on winning </translation>
        </message>
        <message>
            <source>个银豆</source>
            <translation> silver beans.</translation>
        </message>
        <message>
            <source>不需要奖励</source>
            <translation>No need for rewards.</translation>
        </message>
        <message>
            <source>已经获得了奖励</source>
            <translation>The reward has been received.</translation>
        </message>
        <message>
            <source>AI智能语音鼠标</source>
            <translation>AI Smart Voice Mouse</translation>
        </message>
        <message>
            <source>取消置顶</source>
            <translation>Sticky on Top cancelled</translation>
        </message>
        <message>
            <source>置顶</source>
            <translation>Sticky on Top</translation>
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
            <source>鼠标设置</source>
            <translation>Mouse</translation>
        </message>
        <message>
            <source>智能设置</source>
            <translation>Ai Setting</translation>
        </message>
        <message>
            <source>软件设置</source>
            <translation>Soft Setting</translation>
        </message>
        <message>
            <source>我的菜园</source>
            <translation>My Garden</translation>
        </message>
        <message>
            <source>已连接</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>未连接</source>
            <translation>Not connected</translation>
        </message>
        <message>
            <source>系统未授权完整权限，部分功能可能无法使用！</source>
            <translation>The system has not been authorized for full permissions, so some functions may not be available!</translation>
        </message>
        <message>
            <source>立即授权</source>
            <translation>Authorize immediately.</translation>
        </message>
        <message>
            <source>还没账号？去注册</source>
            <translation>Sign up</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>打开主页</source>
            <translation>Open Tobrin</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>Check Update</translation>
        </message>
        <message>
            <source>开机自动启动</source>
            <translation>Auto-start on boot</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>Quit</translation>
        </message>
    </context>
    <context>
        <name>Page_ai</name>
        <message>
            <source>(None)</source>
            <translation>(None)</translation>
        </message>
        <message>
            <source>提示：</source>
            <translation>Prompt:</translation>
        </message>
        <message>
            <source>快捷键已被注册</source>
            <translation>The shortcut key has been registered</translation>
        </message>
        <message>
            <source>Ai功能</source>
            <translation>Ai function</translation>
        </message>
        <message>
            <source>【单击Ai键】</source>
            <translation> [Click the Ai key]</translation>
        </message>
        <message>
            <source>一键网页</source>
            <translation>To web</translation>
        </message>
        <message>
            <source>一键应用</source>
            <translation>To app</translation>
        </message>
        <message>
            <source>弹出网页：</source>
            <translation>Pop up the home page:</translation>
        </message>
        <message>
            <source>编辑</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>弹出应用：</source>
            <translation>Pop up the home app:</translation>
        </message>
        <message>
            <source>语音功能</source>
            <translation>Voice function</translation>
        </message>
        <message>
            <source>【长按Ai键】</source>
            <translation> [Long press the Ai key]</translation>
        </message>
        <message>
            <source>语音打字</source>
            <translation>Typing</translation>
        </message>
        <message>
            <source>语音翻译</source>
            <translation>Translation</translation>
        </message>
        <message>
            <source>语音搜索</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>识别语种：</source>
            <translation>Recognition language:</translation>
        </message>
        <message>
            <source>标点符号</source>
            <translation>Punctuation marks</translation>
        </message>
        <message>
            <source>翻译语种：</source>
            <translation>Translation language:</translation>
        </message>
        <message>
            <source>搜索引擎：</source>
            <translation>Search engine:</translation>
        </message>
        <message>
            <source>Baidu</source>
            <translation>Baidu</translation>
        </message>
        <message>
            <source>Bing</source>
            <translation>Bing</translation>
        </message>
        <message>
            <source>Google</source>
            <translation>Google</translation>
        </message>
        <message>
            <source>划词翻译</source>
            <translation>Word selection translation</translation>
        </message>
        <message>
            <source>截图翻译</source>
            <translation>Screenshot translation</translation>
        </message>
        <message>
            <source>快捷键：</source>
            <translation>Shortcut key:</translation>
        </message>
    </context>
    <context>
        <name>QHotkey</name>
        <message>
            <source>Failed to register %1. Error: %2</source>
            <translation>Failed to register %1. Error: %2</translation>
        </message>
    </context>
    <context>
        <name>ShortcutPickerButton</name>
        <message>
            <source>激活快捷键</source>
            <translation>Activate the Shortcut</translation>
        </message>
        <message>
            <source>按下组合键以更改此快捷键</source>
            <translation>Press the key combination to change the shortcut</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>Reset</translation>
        </message>
    </context>
    <context>
        <name>IatScreen</name>
        <message>
            <source>已放入剪贴板</source>
            <translation>Copied to clipboard</translation>
        </message>
    </context>
    <context>
        <name>IatWindow</name>
        <message>
            <source>正在连接...</source>
            <translation>Connecting...</translation>
        </message>
        <message>
            <source>请说话...</source>
            <translation>Please speak...</translation>
        </message>
    </context>
    <context>
        <name>Page_dev</name>
        <message>
            <source>设备信息</source>
            <translation>Device information</translation>
        </message>
        <message>
            <source>机器编号：</source>
            <translation>Machine number:</translation>
        </message>
        <message>
            <source>固件版本：</source>
            <translation>Firmware version:</translation>
        </message>
        <message>
            <source>灵敏度</source>
            <translation>Sensitivity</translation>
        </message>
    </context>
    <context>
        <name>PromptDialog</name>
        <message>
            <source>提示</source>
            <translation>Prompt</translation>
        </message>
    </context>
</TS>
